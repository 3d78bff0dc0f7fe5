// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_registry.h"

#include "platform/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Runs every registered test class. "-class Name" (repeatable) limits the run to those classes;
// test function names go to the classes that have them; every other argument goes to QtTest as
// usual. A name that matches nothing fails the run: a misspelt or removed test never passes by
// running nothing. With more than one class in the run, each "-o file" report gets the class's
// name before its extension, so every class keeps its own report instead of the last one
// overwriting the others.
namespace {

using tarven::test::RegisteredTest;

// QtTest's options that take a value: the value is not a test function's name.
bool takesValue(const std::string& option) {
    static const char* const withValue[] = {
        "-o",           "-eventdelay",   "-keydelay",     "-mousedelay", "-maxwarnings",
        "-perfcounter", "-minimumvalue", "-minimumtotal", "-iterations", "-median"};
    return std::any_of(std::begin(withValue), std::end(withValue),
                       [&](const char* name) { return option == name; });
}

// What QtTest runs as a test function: a private slot without arguments that is neither a data
// function nor one of the set-up and clean-up functions.
bool isTestFunction(const QMetaMethod& method) {
    if (method.access() != QMetaMethod::Private || method.parameterCount() != 0 ||
        method.returnMetaType() != QMetaType::fromType<void>() ||
        method.methodType() != QMetaMethod::Slot)
        return false;
    const QByteArray name = method.name();
    return !(name.isEmpty() || name.endsWith("_data") || name == "initTestCase" ||
             name == "cleanupTestCase" || name == "init" || name == "cleanup");
}

bool hasTestFunction(const QMetaObject& meta, const std::string& function) {
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (isTestFunction(method) && method.name().toStdString() == function)
            return true;
    }
    return false;
}

// "name", "name()" or "name:tag" as given on the command line, to the function's bare name.
std::string functionName(const std::string& argument) {
    std::string name = argument.substr(0, argument.find(':'));
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "()") == 0)
        name.resize(name.size() - 2);
    return name;
}

// "dir/report.xml,xml" for class Foo: "dir/report-Foo.xml,xml". Standard output stays itself.
std::string reportFor(const std::string& value, const char* className) {
    const auto comma = value.rfind(',');
    const std::string file = comma == std::string::npos ? value : value.substr(0, comma);
    const std::string format = comma == std::string::npos ? std::string() : value.substr(comma);
    if (file == "-")
        return value;
    const QFileInfo info(QString::fromStdString(file));
    const std::string suffix = info.suffix().toStdString();
    const std::string stem =
        suffix.empty() ? file : file.substr(0, file.size() - suffix.size() - 1);
    return stem + "-" + className + (suffix.empty() ? "" : "." + suffix) + format;
}

void listClasses(const std::vector<RegisteredTest>& tests) {
    std::fprintf(stderr, "Test classes of this executable:");
    for (const auto& test : tests)
        std::fprintf(stderr, " %s", test.name);
    std::fprintf(stderr, "\n");
}

int runTests(int argc, char** argv) {
    // Settings kept between runs go to a directory of this run alone: no test reads what the
    // user, or an earlier run, stored.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    // Copies of texts (safety and recovery copies) too.
    qputenv("XDG_DATA_HOME",
            QDir(settingsHome.path()).filePath(QStringLiteral("data")).toLocal8Bit());
#ifndef Q_OS_WIN
    // Qt wants a runtime directory of the user's own; without one it made runtime-USER in the
    // shared temporary directory and left it there.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir(settingsHome.path()).filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
#endif
#ifdef Q_OS_WIN
    // Windows keeps native settings in the registry, which no directory sets apart: the tests
    // keep them as files there.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());
#endif
    QApplication app(argc, argv);
    tarven::setApplicationNames();

    const auto& tests = tarven::test::registeredTests();
    std::vector<std::string> onlyClasses;
    std::vector<std::string> functions; // as given, with their data tags
    std::vector<std::string> options;   // everything else, in order, values after their options
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-class" && i + 1 < argc) {
            onlyClasses.emplace_back(argv[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            help = help || arg == "-help" || arg == "--help";
            options.push_back(arg);
            if (takesValue(arg) && i + 1 < argc)
                options.emplace_back(argv[++i]);
        } else {
            functions.push_back(arg);
        }
    }
    if (help)
        std::printf(" -class Name         : Runs the test class Name alone (repeatable); with\n"
                    "                       more than one class, -o file gets each class's name\n"
                    "                       before its extension\n\n");

    std::vector<const RegisteredTest*> selected;
    for (const auto& test : tests) {
        if (onlyClasses.empty() ||
            std::find(onlyClasses.begin(), onlyClasses.end(), test.name) != onlyClasses.end())
            selected.push_back(&test);
    }
    for (const auto& name : onlyClasses) {
        if (std::none_of(tests.begin(), tests.end(),
                         [&](const RegisteredTest& test) { return name == test.name; })) {
            std::fprintf(stderr, "No test class named %s.\n", name.c_str());
            listClasses(tests);
            return 1;
        }
    }

    // Each class runs with the named functions it has; with names given, a class that has none
    // of them does not run, and a name that no class of the run has fails it.
    std::vector<std::pair<const RegisteredTest*, std::vector<std::string>>> runs;
    for (const RegisteredTest* test : selected) {
        std::vector<std::string> own;
        for (const auto& function : functions) {
            if (hasTestFunction(*test->meta, functionName(function)))
                own.push_back(function);
        }
        if (functions.empty() || !own.empty())
            runs.emplace_back(test, own);
    }
    for (const auto& function : functions) {
        const bool found = std::any_of(selected.begin(), selected.end(), [&](auto* test) {
            return hasTestFunction(*test->meta, functionName(function));
        });
        if (!found) {
            std::fprintf(stderr, "No test function named %s in the classes of the run.\n",
                         functionName(function).c_str());
            listClasses(tests);
            return 1;
        }
    }
    if (runs.empty()) {
        std::fprintf(stderr, "No test to run.\n");
        return 1;
    }

    int failed = 0;
    for (const auto& [test, own] : runs) {
        std::vector<std::string> classArgs{argv[0]};
        for (std::size_t i = 0; i < options.size(); ++i) {
            classArgs.push_back(options[i]);
            if (options[i] == "-o" && i + 1 < options.size()) {
                const std::string& report = options[++i];
                classArgs.push_back(runs.size() > 1 ? reportFor(report, test->name) : report);
            }
        }
        classArgs.insert(classArgs.end(), own.begin(), own.end());
        std::vector<char*> classArgv;
        for (auto& arg : classArgs)
            classArgv.push_back(arg.data());
        auto object = test->make();
        failed += QTest::qExec(object.get(), static_cast<int>(classArgv.size()), classArgv.data());
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Everything of the run is destroyed and its report written by then.
    return tarven::finishProcess(runTests(argc, argv));
}
