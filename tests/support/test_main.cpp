#include "test_registry.h"

#include "platform/application.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

// Runs every registered test class. "-class Name" (repeatable) limits the run to those classes;
// every other argument goes to QtTest as usual.
namespace {

int runTests(int argc, char** argv) {
    // Settings kept between runs go to a directory of this run alone: no test reads what the
    // user, or an earlier run, stored.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
#ifdef Q_OS_WIN
    // Windows keeps native settings in the registry, which no directory sets apart: the tests
    // keep them as files there.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());
#endif
    QApplication app(argc, argv);
    tarven::setApplicationNames();

    std::vector<std::string> only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
            only.emplace_back(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }

    int failed = 0;
    for (const auto& test : tarven::test::registeredTests()) {
        if (!only.empty() && std::find(only.begin(), only.end(), test.name) == only.end())
            continue;
        auto object = test.make();
        failed += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Everything of the run is destroyed and its report written by then.
    return tarven::finishProcess(runTests(argc, argv));
}
