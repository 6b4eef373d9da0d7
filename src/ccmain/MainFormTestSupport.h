// The fixture of the main window's GUI tests: a fresh window on fresh settings, shown and
// active, with helpers that click keys by name, edit the expression and read messages.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <system_error>

#include "GuiTest/GuiTestSupport.h"
#include "Globals/TMsgBoxDlg.h"
#include "Globals/TSettings.h"
#include "ccmain/ExpressionEditor.h"
#include "ccmain/TQvelMainForm.h"

namespace qv::testing {

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest() {
        // The window reads the settings file at start: a test's recent files are its own.
        ResetSettings();
        std::error_code ignored;
        std::filesystem::remove(SettingsPath(), ignored);
        m_form = std::make_unique<TQvelMainForm>();
        EXPECT_TRUE(testing::ShowActive(*m_form));
        m_editor = m_form->findChild<ExpressionEditor*>("ExprEdit");
        m_result = m_form->findChild<QLineEdit*>("ResultEdit");
    }
    ~MainFormTest() override {
        // Nothing may ask about saving when the fixture closes the window.
        m_form->Model().SetCalcModified(false);
    }

    void Click(const char* name) {
        auto* button = m_form->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void CtrlClick(const char* name) {
        auto* button = m_form->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier);
    }
    QAction* Action(const char* name) const { return m_form->findChild<QAction*>(name); }
    QString Text() const { return m_editor->toPlainText(); }
    /// Types text key by key, letting the window run between keys as it does for a person.
    void TypeSlowly(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(m_editor, c.toLatin1());
            QApplication::processEvents();
        }
    }
    int Caret() const { return m_editor->textCursor().position(); }
    void SetText(const QString& text) {
        m_editor->setPlainText(text);
        m_editor->setFocus();
    }
    void Select(int start, int length) {
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    }
    /// The label text of the next message box, which the test closes with OK.
    std::shared_ptr<QString> ExpectMessage() {
        auto text = std::make_shared<QString>();
        AnswerModal<TMsgBoxDlg>([text](TMsgBoxDlg& box) {
            *text = box.findChild<QPlainTextEdit*>("Label1")->toPlainText();
            box.accept();
        });
        return text;
    }

    std::unique_ptr<TQvelMainForm> m_form;
    ExpressionEditor* m_editor = nullptr;
    QLineEdit* m_result = nullptr;
};

}  // namespace qv::testing
