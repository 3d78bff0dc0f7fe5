// SPDX-License-Identifier: GPL-3.0-or-later
// The colour a failure is told in, on the light and the dark windows a desktop theme gives.
#include "support/test_registry.h"

#include "platform/controls/message_bar.h"

#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// The WCAG contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class MessageBarTest : public QObject {
    Q_OBJECT
private slots:
    void failureTextReadsOnTheWindow_data();
    void failureTextReadsOnTheWindow();
};

void MessageBarTest::failureTextReadsOnTheWindow_data() {
    QTest::addColumn<QColor>("window");
    QTest::newRow("light grey") << QColor(0xF0, 0xF0, 0xF0);
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("dark grey") << QColor(0x35, 0x35, 0x35);
    QTest::newRow("near black") << QColor(0x1E, 0x1E, 0x1E);
    QTest::newRow("dark blue grey") << QColor(0x31, 0x36, 0x3B);
}

void MessageBarTest::failureTextReadsOnTheWindow() {
    QFETCH(QColor, window);
    const QColor text = tarven::failureTextColour(window);
    // Still a red: the failure keeps its colour, whatever the theme.
    QVERIFY(text.red() > text.green() && text.red() > text.blue());
    const double ratio = contrast(text, window);
    QVERIFY2(ratio >= 3.0, qPrintable(QString::number(ratio)));
}

TARVEN_TEST(MessageBarTest);
#include "message_bar_test.moc"
