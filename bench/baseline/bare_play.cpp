// Plays one file through playbin under a Qt event loop, nothing else: the floor for what
// playing a track costs Tivora.
#include <QCoreApplication>
#include <QUrl>

#include <gst/gst.h>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_play FILE\n");
        return 2;
    }
    gst_init(nullptr, nullptr);
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        return 1;
    }
    const QByteArray uri = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])).toEncoded();
    // Audio only with soft volume, as Tivora plays.
    g_object_set(playbin, "uri", uri.constData(), "flags", (1u << 1) | (1u << 4), nullptr);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    const int code = app.exec();
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return code;
}
