// What only Windows does: the shell call, lettered drives, case-blind names, the read-only
// attribute. Run under wine in the cross build.
#include "support/test_registry.h"

#include <QTest>

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

TARVEN_TEST(WindowsTest);
#include "windows_test.moc"
