// The user's guide inside the program: the Markdown guide compiled in as a resource, shown in a
// browser window of its own, so help needs neither a web browser nor a network.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace qv {

class THelpViewer : public QDialog {
    Q_OBJECT

public:
    explicit THelpViewer(QWidget* parent);

    /// Shows the guide (loading it the first time) at the section whose heading is heading, or
    /// at its start when heading is empty or names no section.
    void ShowSection(const QString& heading);
    QTextBrowser& Browser() { return *m_browser; }

private:
    void Load();

    QTextBrowser* m_browser;
    bool m_loaded = false;
};

}  // namespace qv
