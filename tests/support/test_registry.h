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
    TestFactory make;
};

inline std::vector<RegisteredTest>& registeredTests() {
    static std::vector<RegisteredTest> tests;
    return tests;
}

inline bool registerTest(const char* name, TestFactory make) {
    registeredTests().push_back({name, std::move(make)});
    return true;
}

} // namespace tarven::test

#define TARVEN_TEST(Class)                                                                         \
    static const bool Class##Registered =                                                          \
        ::tarven::test::registerTest(#Class, [] { return std::make_unique<Class>(); })
