// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/find_popup.h"

#include "navigation/mod_index.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace tarven::navigation {

namespace {

// Filtering stops at this many names: a longer list is scrolled by nobody, and filling it is
// what would cost time on each key.
constexpr int shownSymbols = 200;

enum Role { PathRole = Qt::UserRole, LineRole, ColumnRole };

// A path as the list shows it: from the mod's root, "../" up to a file outside it.
QString shownPath(const QString& path, const QString& root) {
    if (root.isEmpty())
        return QDir::toNativeSeparators(path);
    return QDir::toNativeSeparators(QDir(root).relativeFilePath(path));
}

} // namespace

FindPopup::FindPopup(QWidget* over, const QString& objectName) : QFrame(over) {
    setObjectName(objectName);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    caption_ = new QLabel(this);
    row->addWidget(caption_);
    field_ = new QLineEdit(this);
    field_->setObjectName(objectName + QStringLiteral("edit"));
    row->addWidget(field_, 1);
    layout->addLayout(row);
    list_ = new QListWidget(this);
    list_->setObjectName(objectName + QStringLiteral("list"));
    list_->setUniformItemSizes(true);
    list_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list_);
    hide();

    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textEdited, this, &FindPopup::filter);
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
}

void FindPopup::openSymbols(const ModIndex* index, std::shared_ptr<const FileSymbols> live) {
    // Held as a bare pointer that dismiss() does not reset, so the index must outlive its use
    // here.
    index_ = index;
    live_ = std::move(live);
    symbols_ = true;
    caption_->setText(QStringLiteral("Symbol:"));
    field_->clear();
    list_->clear();
    list_->show();
    place();
    // Clearing the field from the program raises no textEdited, so the first list is filled here,
    // after place(), whose height it replaces.
    filter(QString());
}

void FindPopup::openText(const QString& caption, const QString& text) {
    symbols_ = false;
    caption_->setText(caption);
    field_->setText(text);
    field_->selectAll();
    // Hidden before place(): a hidden list takes no room in the size hint, which gives the height
    // in this mode.
    list_->hide();
    place();
}

void FindPopup::place() {
    QWidget* over = parentWidget();
    // A parent 1000 wide gives 480, one 400 wide gives 376, and one below 224 still gives 200.
    const int width = std::min(480, std::max(200, over->width() - 24));
    const int height =
        symbols_ ? std::min(260, std::max(80, over->height() - 24)) : sizeHint().height();
    setGeometry(over->width() - width - 18, 2, width, height);
    show();
    raise();
    field_->setFocus(Qt::ShortcutFocusReason);
}

void FindPopup::filter(const QString& text) {
    if (!symbols_ || !index_)
        return;
    list_->clear();
    const QList<Location> found = index_->table().matching(text, shownSymbols, live_.get());
    const QString root = index_->root();
    const QFontMetrics metrics = list_->fontMetrics();
    // What is left of a row for the path once the name and kind are written; a long path is
    // cut in its middle, so that both the folder it starts from and the file's name show.
    const int room = list_->width() - 2 * list_->frameWidth() -
                     list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
                     2 * metrics.averageCharWidth();
    for (const Location& l : found) {
        const QString head =
            QStringLiteral("%1  (%2)  ")
                .arg(l.container.isEmpty() ? l.name : l.container + QStringLiteral("::") + l.name,
                     kindName(l.symbol.kind));
        const QString line = QStringLiteral(":%1").arg(l.symbol.line);
        const int pathRoom = std::max(room - metrics.horizontalAdvance(head + line),
                                      12 * metrics.averageCharWidth());
        const QString path = metrics.elidedText(shownPath(l.path, root), Qt::ElideMiddle, pathRoom);
        auto* item = new QListWidgetItem(head + path + line, list_);
        item->setData(PathRole, l.path);
        item->setData(LineRole, l.symbol.line);
        item->setData(ColumnRole, l.symbol.column);
        item->setToolTip(QDir::toNativeSeparators(l.path) +
                         QStringLiteral(":%1\n").arg(l.symbol.line) + l.text);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // As tall as the names found, up to a dozen rows.
    const int rows = std::clamp(list_->count(), 1, 12);
    const int rowHeight =
        list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : list_->fontMetrics().height() + 2;
    list_->setFixedHeight(rows * rowHeight + 2 * list_->frameWidth() + 2);
    resize(width(), sizeHint().height());
}

void FindPopup::accept() {
    if (!symbols_) {
        const QString text = field_->text();
        if (!text.isEmpty())
            emit textEntered(text);
        return;
    }
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // Copied out first, because dismiss() clears the list and so deletes the item.
    const QString path = item->data(PathRole).toString();
    const int line = item->data(LineRole).toInt();
    const int column = item->data(ColumnRole).toInt();
    dismiss();
    emit symbolChosen(path, line, column);
}

void FindPopup::dismiss() {
    hide();
    live_.reset();
    list_->clear();
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void FindPopup::keyPressEvent(QKeyEvent* event) {
    // No key typed into the field reaches the editor below it.
    event->accept();
}

bool FindPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            dismiss();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Taken here: the line edit passes Enter on to its parent, the editor, which
            // would break the line the caret has just been put on.
            accept();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (symbols_ && list_->count() > 0) {
                QApplication::sendEvent(list_, event);
                return true;
            }
            break;
        default:
            break;
        }
    } else if (watched == field_ && event->type() == QEvent::FocusOut) {
        // Hidden without dismiss(), which would pull the focus back to the parent from where the
        // user has just put it.
        auto* focus = static_cast<QFocusEvent*>(event);
        // Only when the user moves on: a popup window or a switch of windows leaves it open.
        if (focus->reason() == Qt::MouseFocusReason || focus->reason() == Qt::TabFocusReason ||
            focus->reason() == Qt::BacktabFocusReason)
            hide();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tarven::navigation
