/*
 * Renders log lines into a read-only, non-wrapping text view and turns file names found in them
 * into clickable anchors. appendMarkup parses each markup line into styled segments and writes
 * each one as a formatted run. It splits each segment at the mentions fileMentions reports, so
 * each name becomes an anchor whose href is kLinkScheme followed by the name. mouseMoveEvent
 * changes the pointer over those anchors, and mouseReleaseEvent strips the scheme and emits
 * fileLinkActivated with the bare name. hasLines_ records whether the document's first empty
 * paragraph is used yet, so clearLog resets it together with the text.
 */
#include "ui/log_view.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "core/markup.h"
#include "disc/file_mentions.h"

namespace navelo::ui {

namespace {

// Marks anchors this view made itself: hrefs without it are ignored on hover and on click, and its
// length is cut off before the name is emitted.
constexpr const char* kLinkScheme = "navelo-file:";

}  // namespace

LogView::LogView(QWidget* parent) : QTextEdit(parent) {
    // Tracking must be on for mouseMoveEvent to arrive without a pressed button, which the hover
    // cursor needs.
    viewport()->setMouseTracking(true);
    setObjectName("reLog");
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
}

void LogView::appendMarkup(std::string_view markup) {
    const MarkupLine line = parseMarkup(markup);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The document starts with one empty paragraph: the first line goes there.
    if (hasLines_) cursor.insertBlock();
    hasLines_ = true;
    for (const auto& seg : line.segments) {
        QTextCharFormat fmt;
        fmt.setFontWeight(seg.style.bold ? QFont::Bold : QFont::Normal);
        fmt.setFontItalic(seg.style.italic);
        fmt.setFontUnderline(seg.style.underline);
        if (seg.style.rgb) fmt.setForeground(QColor::fromRgb(*seg.style.rgb));
        else fmt.setForeground(palette().color(QPalette::Text));
        if (seg.style.pointSize) fmt.setFontPointSize(seg.style.pointSize);
        // done is the offset in seg.text up to which text has been inserted, so mentions must come
        // in rising, non-overlapping order. Example: "read 00001.mpls ok" with a mention at 5 of
        // length 10 inserts "read ", the link, then " ok" after the loop.
        std::size_t done = 0;
        for (const FileMention& m : fileMentions(seg.text)) {
            cursor.insertText(QString::fromStdString(seg.text.substr(done, m.offset - done)), fmt);
            QTextCharFormat link = fmt;
            link.setAnchor(true);
            link.setAnchorHref(QString::fromStdString(kLinkScheme + m.name));
            link.setFontUnderline(true);
            // A segment's own colour wins over the link colour; only uncoloured runs take the
            // palette's link colour.
            if (!seg.style.rgb) link.setForeground(palette().color(QPalette::Link));
            cursor.insertText(QString::fromStdString(m.name), link);
            done = m.offset + m.length;
        }
        cursor.insertText(QString::fromStdString(seg.text.substr(done)), fmt);
    }
    // Keep the newest line in view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    const bool link = anchorAt(event->position().toPoint()).startsWith(kLinkScheme);
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first so that textCursor holds any selection the drag just made before
    // it is tested.
    QTextEdit::mouseReleaseEvent(event);
    const QString href = anchorAt(event->position().toPoint());
    // A click, not the end of a selection drag.
    if (event->button() == Qt::LeftButton && href.startsWith(kLinkScheme) && !textCursor().hasSelection()) {
        emit fileLinkActivated(href.mid(static_cast<int>(std::string_view(kLinkScheme).size())));
    }
}

void LogView::clearLog() {
    clear();
    // The next append then fills the document's empty first paragraph instead of adding a block,
    // and lineCount reports 0.
    hasLines_ = false;
}

}  // namespace navelo::ui
