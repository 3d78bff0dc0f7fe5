// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/find_bar.h"

#include "platform/controls/scintilla_edit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarven {

namespace {

const QString barName = QStringLiteral("findbar");

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& tip, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // The focus stays in the field whatever is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar* FindBar::of(ScintillaEdit& edit) {
    if (auto* bar = edit.findChild<FindBar*>(barName, Qt::FindDirectChildrenOnly))
        return bar;
    return new FindBar(edit);
}

FindBar::FindBar(ScintillaEdit& edit) : QFrame(&edit), edit_(edit) {
    setObjectName(barName);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(2);

    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(2);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findbaredit"));
    find_->setPlaceholderText(QStringLiteral("Find"));
    findRow->addWidget(find_, 1);
    case_ = toolButton(this, QStringLiteral("findbarcase"), QStringLiteral("Aa"),
                       QStringLiteral("Match case"), true);
    word_ = toolButton(this, QStringLiteral("findbarword"), QStringLiteral("W"),
                       QStringLiteral("Whole word"), true);
    regex_ = toolButton(this, QStringLiteral("findbarregex"), QStringLiteral(".*"),
                        QStringLiteral("Regular expression"), true);
    QToolButton* previous = toolButton(this, QStringLiteral("findbarprevious"), QStringLiteral("<"),
                                       QStringLiteral("Previous (Shift+Enter, Shift+F3)"), false);
    QToolButton* next = toolButton(this, QStringLiteral("findbarnext"), QStringLiteral(">"),
                                   QStringLiteral("Next (Enter, F3)"), false);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("findbarcount"));
    count_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("888 of 8888")));
    QToolButton* shut = toolButton(this, QStringLiteral("findbarclose"), QStringLiteral("x"),
                                   QStringLiteral("Close (Esc)"), false);
    for (QWidget* w :
         {static_cast<QWidget*>(case_), static_cast<QWidget*>(word_), static_cast<QWidget*>(regex_),
          static_cast<QWidget*>(previous), static_cast<QWidget*>(next),
          static_cast<QWidget*>(count_), static_cast<QWidget*>(shut)})
        findRow->addWidget(w);
    layout->addLayout(findRow);

    replaceRow_ = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(replaceRow_);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(2);
    replace_ = new QLineEdit(replaceRow_);
    replace_->setObjectName(QStringLiteral("findbarreplace"));
    replace_->setPlaceholderText(QStringLiteral("Replace with"));
    replaceRow->addWidget(replace_, 1);
    QToolButton* one =
        toolButton(replaceRow_, QStringLiteral("findbarreplaceone"), QStringLiteral("Replace"),
                   QStringLiteral("Replace this match (Enter)"), false);
    QToolButton* all =
        toolButton(replaceRow_, QStringLiteral("findbarreplaceall"), QStringLiteral("All"),
                   QStringLiteral("Replace every match"), false);
    inSelection_ = new QCheckBox(QStringLiteral("in selection"), replaceRow_);
    inSelection_->setObjectName(QStringLiteral("findbarselection"));
    inSelection_->setFocusPolicy(Qt::NoFocus);
    inSelection_->setToolTip(QStringLiteral("Replace all only inside the selected text"));
    replaceRow->addWidget(one);
    replaceRow->addWidget(all);
    replaceRow->addWidget(inSelection_);
    layout->addWidget(replaceRow_);
    // A click on the bar's buttons would otherwise give the focus to the view below.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(find_);
    hide();

    find_->installEventFilter(this);
    replace_->installEventFilter(this);
    edit_.installEventFilter(this);
    connect(find_, &QLineEdit::textEdited, this, [this] { searchFromOrigin(); });
    for (QToolButton* option : {case_, word_, regex_})
        connect(option, &QToolButton::toggled, this, [this] { searchFromOrigin(); });
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(shut, &QToolButton::clicked, this, &FindBar::close);
    connect(one, &QToolButton::clicked, this, &FindBar::replaceCurrent);
    connect(all, &QToolButton::clicked, this, &FindBar::replaceAll);
    recount_ = new QTimer(this);
    recount_->setSingleShot(true);
    recount_->setInterval(150);
    connect(recount_, &QTimer::timeout, this, [this] {
        if (isVisible())
            showCount();
    });
    connect(&edit_, &QsciScintilla::textChanged, this, [this] {
        matchesKnown_ = false;
        if (isVisible() && !editing_)
            recount_->start();
    });
    connect(&edit_, &QsciScintilla::selectionChanged, this, [this] {
        if (!isVisible() || editing_)
            return;
        if (matchesKnown_)
            showCount();
        else
            recount_->start();
    });
}

void FindBar::openFind() {
    open(false);
}

void FindBar::openReplace() {
    open(true);
}

void FindBar::open(bool withReplace) {
    withReplace = withReplace && !edit_.refusesEdits();
    replaceRow_->setVisible(withReplace);
    const QString selected = edit_.SelText();
    // A selection of one line is what to find; one of several lines is where to replace.
    const bool lines = selected.contains(u'\n') || selected.contains(u'\r');
    if (!selected.isEmpty() && !lines) {
        find_->setText(selected);
        matchesKnown_ = false;
    }
    inSelection_->setChecked(withReplace && lines);
    origin_ = edit_.SelStart();
    replaced_.clear();
    place();
    show();
    raise();
    find_->setFocus(Qt::ShortcutFocusReason);
    find_->selectAll();
    showCount();
}

void FindBar::place() {
    const int width = std::min(520, std::max(240, edit_.width() - 24));
    const int height = sizeHint().height();
    // Clear of the vertical scroll bar, over the text's first lines.
    const int right = edit_.width() - edit_.viewport()->geometry().right();
    setGeometry(std::max(0, edit_.width() - width - right - 4), 2, width, height);
}

editor::FindPattern FindBar::pattern() const {
    return editor::FindPattern(find_->text(),
                               {case_->isChecked(), word_->isChecked(), regex_->isChecked()});
}

const QList<editor::TextMatch>& FindBar::matches() {
    if (!matchesKnown_) {
        matches_ = pattern().findAll(edit_.crlfText());
        matchesKnown_ = true;
    }
    return matches_;
}

void FindBar::searchFromOrigin() {
    matchesKnown_ = false;
    replaced_.clear();
    const QList<editor::TextMatch>& found = matches();
    if (!found.isEmpty())
        select(found[editor::nextMatch(found, origin_, 0, true)]);
    showCount();
}

void FindBar::findNext() {
    step(true);
}

void FindBar::findPrevious() {
    step(false);
}

void FindBar::step(bool forward) {
    if (find_->text().isEmpty()) {
        if (!isVisible())
            openFind();
        return;
    }
    replaced_.clear();
    const QList<editor::TextMatch>& found = matches();
    const int next = editor::nextMatch(found, edit_.SelStart(), edit_.SelLength(), forward);
    if (next >= 0)
        select(found[next]);
    showCount();
}

void FindBar::select(const editor::TextMatch& match) {
    edit_.setSelStart(match.start);
    edit_.setSelLength(match.length);
}

void FindBar::showCount() {
    const editor::FindPattern search = pattern();
    QString shown;
    bool fault = false;
    if (!replaced_.isEmpty()) {
        shown = replaced_;
    } else if (!search.error().isEmpty()) {
        shown = search.error();
        fault = true;
    } else if (search.isValid()) {
        const QList<editor::TextMatch>& found = matches();
        shown = editor::countText(editor::matchAt(found, edit_.SelStart(), edit_.SelLength()),
                                  int(found.size()));
        fault = found.isEmpty();
    }
    count_->setText(shown);
    count_->setToolTip(shown);
    QPalette colours = palette();
    if (fault)
        colours.setColor(QPalette::WindowText, Qt::red);
    count_->setPalette(colours);
    // A long reason widens the bar as far as the view lets it.
    place();
}

QString FindBar::countShown() const {
    return count_->text();
}

bool FindBar::replaceShown() const {
    return isVisible() && replaceRow_->isVisible();
}

void FindBar::applyEdits(const QList<editor::TextEdit>& edits) {
    // From the last to the first, so that the places still to change stay where they were.
    editing_ = true;
    edit_.beginUndoAction();
    for (qsizetype i = edits.size(); i-- > 0;) {
        const editor::TextEdit& edit = edits[i];
        // Selected without scrolling to each place on the way.
        edit_.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONSTART,
                            static_cast<unsigned long>(edit_.bytePosition(edit.start)));
        edit_.SendScintilla(
            QsciScintillaBase::SCI_SETSELECTIONEND,
            static_cast<unsigned long>(edit_.bytePosition(edit.start + edit.length)));
        edit_.setSelText(edit.text);
    }
    edit_.endUndoAction();
    editing_ = false;
    matchesKnown_ = false;
}

void FindBar::replaceCurrent() {
    if (edit_.refusesEdits())
        return;
    const QList<editor::TextMatch>& found = matches();
    const int current = editor::matchAt(found, edit_.SelStart(), edit_.SelLength());
    if (current < 0) {
        step(true);
        return;
    }
    const editor::TextMatch match = found[current];
    const QList<editor::TextEdit> edits = pattern().replacements(
        edit_.crlfText(), replace_->text(), match.start, match.start + match.length);
    for (const editor::TextEdit& edit : edits) {
        if (edit.start != match.start)
            continue;
        applyEdits({edit});
        // On from the end of the replacement: a replacement that holds the search is not
        // found again.
        edit_.setSelStart(edit_.SelStart());
        break;
    }
    step(true);
}

void FindBar::replaceAll() {
    if (edit_.refusesEdits() || !pattern().isValid())
        return;
    const QString text = edit_.crlfText();
    const bool inSelection = inSelection_->isChecked();
    const int from = inSelection ? edit_.SelStart() : 0;
    const int to = inSelection ? from + edit_.SelLength() : int(text.size());
    const QList<editor::TextEdit> edits = pattern().replacements(text, replace_->text(), from, to);
    if (!edits.isEmpty()) {
        applyEdits(edits);
        if (inSelection) {
            // The selection still holds what was selected, now replaced.
            const int grown = edit_.textLength() - int(text.size());
            edit_.setSelStart(from);
            edit_.setSelLength(to - from + grown);
        }
    }
    replaced_ = edits.isEmpty() ? QStringLiteral("not found")
                                : QStringLiteral("%1 replaced").arg(edits.size());
    showCount();
}

void FindBar::close() {
    hide();
    edit_.setFocus(Qt::OtherFocusReason);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    // No key typed into the bar reaches the view below it.
    event->accept();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &edit_) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    switch (key->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken here: a line edit passes Enter on to its parent, the view.
        if (watched == replace_)
            replaceCurrent();
        else
            step(!shift);
        return true;
    case Qt::Key_F3:
        step(!shift);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Between the two fields, never out of the bar.
        if (replaceRow_->isVisible())
            (watched == find_ ? replace_ : find_)->setFocus(Qt::TabFocusReason);
        return true;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tarven
