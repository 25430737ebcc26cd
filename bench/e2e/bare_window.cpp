// e2e_bare_window: the smallest Qt Widgets program with one top-level
// window, the floor that the program's start-up and memory are set against.
//
//   e2e_bare_window [--title T] [--size WxH]
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* title = "Vantrel bench bare window";
    int width = 418, height = 470;  // the program's window with DejaVu Sans; the benchmark passes it
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0)
            title = argv[++i];
        else if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(title));
    window.resize(width, height);
    window.show();
    return app.exec();
}
