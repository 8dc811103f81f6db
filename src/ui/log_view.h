#pragma once
// The Status tab's log: one styled paragraph per log line, the disc's file
// names in it links that open the file on its tab.
#include <QTextEdit>
#include <string_view>

namespace navelo::ui {

class LogView : public QTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
    // Appends one line, its markup turned into styled runs.
    void appendMarkup(std::string_view markup);
    void clearLog();
    int lineCount() const { return hasLines_ ? document()->blockCount() : 0; }

signals:
    // A file name in the log was clicked ("00001.mpls", "index.bdmv").
    void fileLinkActivated(const QString& name);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hasLines_ = false;
};

}  // namespace navelo::ui
