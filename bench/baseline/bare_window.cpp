// The least a Qt Widgets program does to show a window: the floor for Tivora's start-up
// time and memory. With --text the window shows one line of text as well, which adds what
// any program that draws text pays at start: reading the font configuration and a font.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    window.resize(369, 145);
    // Where Tivora puts its window, so both first frames are watched at the same spot.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->geometry().center() - window.rect().center());
    }
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* label = new QLabel(QStringLiteral("12:00"), &window);
        label->setGeometry(120, 10, 200, 30);
    }
    window.show();
    return app.exec();
}
