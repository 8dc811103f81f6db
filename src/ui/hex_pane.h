#pragma once
// The bytes behind a row: a read-only dock that shows the file of the current
// tab around the selected row or field, that field's bytes highlighted, with
// a header line naming the file, the offset, the length and the structure path.
#include <QDockWidget>
#include <cstdint>
#include <vector>

#include "core/field_span.h"

class QLabel;
class QPlainTextEdit;

namespace navelo::ui {

class HexPane : public QDockWidget {
    Q_OBJECT
public:
    // Rows of 16 bytes shown at most, and rows of context around the field:
    // a large file (sound.bdmv, IG data) is never formatted whole, a small
    // one (index.bdmv, most PlayLists) is shown entire.
    static constexpr std::uint64_t kMaxRows = 256;
    static constexpr std::uint64_t kContextRows = 16;

    explicit HexPane(QWidget* parent = nullptr);

    // Shows the place: the rows around its span, the span highlighted.
    void showPlace(const SelectedPlace& place);
    // Nothing with bytes is selected: the reason, and an empty view.
    void showNothing(const QString& reason);

    QString headerText() const;
    QString viewText() const;
    // The highlighted bytes as the view shows them (at most the rows shown).
    const std::vector<std::uint8_t>& highlightedBytes() const { return highlighted_; }
    // The span highlighted; length 0 when none.
    const FieldSpan& shownSpan() const { return span_; }

private:
    QLabel* header_;
    QPlainTextEdit* view_;
    std::vector<std::uint8_t> highlighted_;
    FieldSpan span_;
};

}  // namespace navelo::ui
