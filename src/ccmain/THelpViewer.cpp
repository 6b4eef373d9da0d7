#include "ccmain/THelpViewer.h"

#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qv {

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setObjectName("HelpViewer");
    setWindowTitle("Quorvel Help");
    // A window of its own beside the calculator, not a modal dialog in front of it.
    setWindowFlags(Qt::Window);
    m_browser->setObjectName("HelpBrowser");
    m_browser->setOpenExternalLinks(true);
    // The guide's pictures are resources beside it.
    m_browser->setSearchPaths({":/guide"});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 640);
}

void THelpViewer::Load() {
    if (m_loaded) {
        return;
    }
    QFile guide(":/guide/guide.md");
    if (guide.open(QIODevice::ReadOnly)) {
        m_browser->setMarkdown(QString::fromUtf8(guide.readAll()));
    } else {
        m_browser->setPlainText("The user's guide is missing from this build.");
    }
    m_loaded = true;
}

void THelpViewer::ShowSection(const QString& heading) {
    Load();
    QTextCursor at(m_browser->document());
    for (QTextBlock block = m_browser->document()->begin(); block.isValid();
         block = block.next()) {
        if (!heading.isEmpty() && block.blockFormat().headingLevel() > 0 &&
            block.text() == heading) {
            at = QTextCursor(block);
            break;
        }
    }
    show();
    raise();
    activateWindow();
    // Scroll the heading to the top: first to the end, then back to it.
    m_browser->moveCursor(QTextCursor::End);
    m_browser->setTextCursor(at);
    m_browser->ensureCursorVisible();
}

}  // namespace qv
