file=/a/b.c.mp3
FILE=

OTHER=1
FILE=/x/ÿþnamemid.mp3
FILE=no_dot