// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several QtTest classes share one executable per folder: each registers itself here and the
// common main runs them in turn.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace tarven::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

struct RegisteredTest {
    const char* name;
    // The class's test functions, read before any object of it is made.
    const QMetaObject* meta;
    TestFactory make;
};

inline std::vector<RegisteredTest>& registeredTests() {
    static std::vector<RegisteredTest> tests;
    return tests;
}

inline bool registerTest(const char* name, const QMetaObject* meta, TestFactory make) {
    registeredTests().push_back({name, meta, std::move(make)});
    return true;
}

} // namespace tarven::test

#define TARVEN_TEST(Class)                                                                         \
    static const bool Class##Registered = ::tarven::test::registerTest(                            \
        #Class, &Class::staticMetaObject, [] { return std::make_unique<Class>(); })
