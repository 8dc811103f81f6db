/*
 * A dock widget that shows the bytes around one field of a file as a hex dump: an eight-digit
 * offset, sixteen bytes, then their printable characters between bars. showPlace finds the field's
 * span in a SelectedPlace and picks a window of rows around it. It writes those rows as plain text
 * and marks the field's bytes in both the hex and the character columns with extra selections. It
 * also keeps the marked bytes in highlighted_ and the span in span_; showNothing clears both along
 * with the view.
 */
#include "ui/hex_pane.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

namespace navelo::ui {

namespace {

constexpr std::uint64_t kRow = 16;
// "00000040  " then 16 x "XX " with a second blank after the eighth, then "|" and the characters.
constexpr int kHexAt = 10;
// The offset and two blanks take columns 0–9. Sixteen three-column bytes plus the extra blank put
// "|" at column 59, so the characters start at column 60.
constexpr int kAsciiAt = kHexAt + 16 * 3 + 1 + 1;

// Bytes from 8 on sit one column further right: byte 0 at 10, byte 7 at 31, byte 8 at 35.
int hexColumn(std::uint64_t i) { return kHexAt + static_cast<int>(i) * 3 + (i >= 8 ? 1 : 0); }

QString rowText(const SelectedPlace& place, std::uint64_t rowStart) {
    QString line = QString("%1  ").arg(rowStart, 8, 16, QChar('0')).toUpper();
    QString chars;
    for (std::uint64_t i = 0; i < kRow; ++i) {
        const std::uint64_t at = rowStart + i;
        if (i == 8) line += ' ';
        // Bytes outside the loaded window, which starts at place.base, print as blanks so the
        // columns stay aligned.
        if (at >= place.base && at - place.base < place.bytes.size()) {
            const std::uint8_t b = place.bytes[at - place.base];
            line += QString("%1 ").arg(b, 2, 16, QChar('0')).toUpper();
            // Printable ASCII shows as itself; any other byte shows as '.'.
            chars += (b >= 0x20 && b < 0x7F) ? QChar(b) : QChar('.');
        } else {
            line += "   ";
            chars += ' ';
        }
    }
    return line + "|" + chars + "|";
}

}  // namespace

HexPane::HexPane(QWidget* parent) : QDockWidget("Hex Pane", parent) {
    setObjectName("dkHexPane");
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    header_ = new QLabel(body);
    header_->setObjectName("lHexHeader");
    header_->setWordWrap(true);
    header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view_ = new QPlainTextEdit(body);
    view_->setObjectName("teHex");
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for a whole row: offset, 16 bytes and their characters.
    view_->setMinimumWidth(view_->fontMetrics().horizontalAdvance(QString(kAsciiAt + 19, 'X')));
    layout->addWidget(header_);
    layout->addWidget(view_, 1);
    setWidget(body);
    showNothing("Select a row on a file's tab to see its bytes.");
}

QString HexPane::headerText() const { return header_->text(); }

QString HexPane::viewText() const { return view_->toPlainText(); }

void HexPane::showNothing(const QString& reason) {
    header_->setText(reason);
    view_->clear();
    highlighted_.clear();
    span_ = {};
}

void HexPane::showPlace(const SelectedPlace& place) {
    const FieldSpan* found = place.span();
    // An empty place, a place without bytes, or a field without a span gets a message instead. The
    // file is named only in the last two cases.
    if (place.empty() || place.bytes.empty() || !found) {
        showNothing(place.empty() ? QString("Select a row on a file's tab to see its bytes.")
                                  : QString("%1: no bytes to show for this selection (the file cannot be laid out as it stands).")
                                        .arg(QString::fromStdString(place.file)));
        return;
    }
    span_ = *found;
    const std::uint64_t firstRow = span_.offset / kRow;
    // Up to kContextRows rows above the field's first row, stopped at the start of the file.
    const std::uint64_t startRow = firstRow > kContextRows ? firstRow - kContextRows : 0;
    const std::uint64_t fileRows = (place.size() + kRow - 1) / kRow;
    const std::uint64_t spanEndRow = (span_.end() + kRow - 1) / kRow;
    // The window ends at the first of three limits: the file's last row, 2 × kContextRows past the
    // field's last row, or kMaxRows after startRow.
    const std::uint64_t endRow = std::min({fileRows, spanEndRow + 2 * kContextRows, startRow + kMaxRows});
    // Highlighting and the size note stop at the window's end. A 5000-byte field at offset 100
    // with endRow 128 is shown up to byte 2048, with ", first 1948 shown".
    const std::uint64_t shownEnd = std::min(span_.end(), endRow * kRow);

    const QString sizeNote = span_.end() > shownEnd
                                 ? QString(", first %1 shown").arg(shownEnd - span_.offset)
                                 : QString();
    // Two strings fill %1 and %2 in one arg call, and the calls after it fill %3 to %7 in order.
    // The label renders rich text, so names are HTML-escaped.
    header_->setText(QString("<b>%1</b> (%2) &nbsp; offset %3 ($%4), %5 byte(s)%6<br>%7")
                         .arg(QString::fromStdString(place.file).toHtmlEscaped(),
                              place.asSaved ? "as it would be saved" : "as read")
                         .arg(span_.offset)
                         .arg(QString("%1").arg(span_.offset, 8, 16, QChar('0')).toUpper())
                         .arg(span_.length)
                         .arg(sizeNote, QString::fromStdString(displayPath(span_.path)).toHtmlEscaped()));

    // A second line names the related field only when place.related is set and found among the
    // spans.
    if (const FieldSpan* related = place.related.empty() ? nullptr : place.spans.find(place.related)) {
        header_->setText(header_->text() + QString("<br>with %1 at offset %2 ($%3), %4 byte(s)")
                                               .arg(QString::fromStdString(displayPath(related->path)).toHtmlEscaped())
                                               .arg(related->offset)
                                               .arg(QString("%1").arg(related->offset, 8, 16, QChar('0')).toUpper())
                                               .arg(related->length));
    }

    QStringList lines;
    for (std::uint64_t r = startRow; r < endRow; ++r) lines << rowText(place, r * kRow);
    view_->setPlainText(lines.join('\n'));

    // The field's bytes marked in both columns, row by row.
    highlighted_.clear();
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat format;
    format.setBackground(palette().highlight());
    format.setForeground(palette().highlightedText());
    QTextBlock block = view_->document()->firstBlock();
    for (std::uint64_t r = startRow; r < endRow && block.isValid(); ++r, block = block.next()) {
        const std::uint64_t rowStart = r * kRow;
        const std::uint64_t from = std::max(rowStart, span_.offset);
        const std::uint64_t to = std::min(rowStart + kRow, shownEnd);
        if (from >= to) continue;
        for (std::uint64_t at = from; at < to; ++at) {
            // Only bytes inside the loaded window are collected.
            if (at >= place.base && at - place.base < place.bytes.size()) highlighted_.push_back(place.bytes[at - place.base]);
        }
        const auto mark = [&](int begin, int end) {
            QTextEdit::ExtraSelection s;
            s.format = format;
            s.cursor = QTextCursor(block);
            s.cursor.setPosition(block.position() + begin);
            s.cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
            marks << s;
        };
        // The hex mark runs from the first byte's two digits to the last byte's, without its
        // trailing blank: bytes 3 and 4 of a row mark columns 19 to 24.
        mark(hexColumn(from - rowStart), hexColumn(to - 1 - rowStart) + 2);
        mark(kAsciiAt + static_cast<int>(from - rowStart), kAsciiAt + static_cast<int>(to - rowStart));
    }
    view_->setExtraSelections(marks);
    // The field's first row in view, a few rows of context above it.
    QTextCursor top(view_->document()->findBlockByNumber(static_cast<int>(firstRow - startRow)));
    view_->setTextCursor(top);
    view_->centerCursor();
}

}  // namespace navelo::ui
