// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/closing.h"
#include "app/start_target.h"
#include "app/tform1.h"
#include "app/window_place.h"
#include "lsp/stdio.h"
#include "platform/allocator.h"
#include "platform/application.h"
#include "platform/controls/file_list_box.h"
#include "platform/file_names.h"
#include "platform/fonts.h"
#include "platform/guard.h"
#include "session/session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const version = TARVEN_VERSION;

// --help and --version answer on a terminal that may have no display, so they are told
// apart before the window system is opened.
bool asksForAnAnswerOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// --lsp serves the language server without a window: it is told apart before anything else.
bool asksForTheLanguageServer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--lsp") == 0)
            return true;
    return false;
}

struct Options {
    QCommandLineOption exitWhenShown{QStringLiteral("exit-when-shown")};
    QCommandLineOption lsp{QStringLiteral("lsp"),
                           QStringLiteral("Serves the QuakeC language server on standard input and "
                                          "output for an editor (no window).")};
};

void describe(QCommandLineParser& parser, Options& options) {
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    parser.setApplicationDescription(
        QStringLiteral("Edits the QuakeC sources of a Quake mod. Names a directory to work in, "
                       "or a file to edit in its directory."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("Directory or file to open (default: the current "
                                                "directory)."),
                                 QStringLiteral("[path]"));
    // For the package check: prints the caption and the edited file once the window has shown,
    // then ends the program.
    options.exitWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(options.exitWhenShown);
    parser.addOption(options.lsp);
}

void printShown(const TForm1& window) {
    std::printf("shown: %s\nedit: %s\n", qUtf8Printable(window.windowTitle()),
                qUtf8Printable(window.session().editPath));
    std::fflush(stdout);
}

int runEditor(int argc, char** argv) {
    if (asksForAnAnswerOnly(argc, argv)) {
        QCoreApplication core(argc, argv);
        tarven::setApplicationNames();
        QCommandLineParser parser;
        Options options;
        describe(parser, options);
        parser.process(core);
        return 0;
    }

    if (asksForTheLanguageServer(argc, argv))
        return tarven::lsp::runLanguageServer(argc, argv);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    Options options;
    describe(parser, options);
    parser.process(app);
    tarven::setApplicationNames();
    tarven::installFontSubstitutions();

    const QStringList named = parser.positionalArguments();
    if (named.size() > 1) {
        std::fprintf(stderr, "tarven: one path at most, %d given\n",
                     static_cast<int>(named.size()));
        return 2;
    }
    const tarven::StartTarget target =
        tarven::resolveStartTarget(named.value(0), tarven::names::currentPath());
    if (!target.error.isEmpty()) {
        std::fprintf(stderr, "tarven: %s\n", qUtf8Printable(target.error));
        return 2;
    }
    // The window takes the process's current directory as its working directory.
    if (!tarven::names::setCurrent(target.directory)) {
        std::fprintf(
            stderr, "tarven: cannot enter %s\n",
            qUtf8Printable(tarven::names::shown(QDir::toNativeSeparators(target.directory))));
        return 2;
    }

    TForm1 window;
    tarven::installClosingHandlers(&window);
    tarven::session::KeptSettings& settings = window.session().keptSettings();
    tarven::app::restoreWindowPlace(window, settings);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window, &settings] { tarven::app::keepWindowPlace(window, settings); });
    window.show();
    // The named file is switched to as a double click on it would.
    if (!target.file.isEmpty())
        tarven::guarded(&window, [&] {
            window.switchEditorTo(QDir::toNativeSeparators(target.file), &window);
        });
    // Unsaved text that an earlier run left (it crashed, was killed) is offered, never applied
    // unasked; the package check asks nothing.
    if (!parser.isSet(options.exitWhenShown))
        QTimer::singleShot(0, &window, [&window] {
            tarven::guarded(&window, [&] { window.offerRecoveredTexts(); });
        });
    if (parser.isSet(options.exitWhenShown)) {
        QTimer::singleShot(0, &window, [&window] {
            printShown(window);
            QCoreApplication::exit(window.isVisible() ? 0 : 1);
        });
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread. The window's setting only: the language server reads a mod's files on
    // many threads at once, and sharing one heap made its references 1.8x slower.
    if (!asksForTheLanguageServer(argc, argv))
        tarven::platform::tuneAllocator();
    // The window and the application are gone once runEditor returns.
    return tarven::finishProcess(runEditor(argc, argv));
}
