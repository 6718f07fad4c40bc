#pragma once

#include <functional>
#include <QMessageBox>
#include <QString>

class QWidget;

// Every modal question and message box of the program goes through here, so tests can answer
// them without a user. The default handler shows a real QMessageBox.
struct PromptRequest
{
    QMessageBox::Icon icon = QMessageBox::Question;
    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString detailedText; // behind the box's "Show Details..." button when not empty
};

using PromptHandler = std::function<QMessageBox::StandardButton(QWidget* parent, const PromptRequest& request)>;

// Installs a handler (an empty one restores the real message box) and returns the previous one.
PromptHandler setPromptHandler(PromptHandler handler);
QMessageBox::StandardButton prompt(QWidget* parent, const PromptRequest& request);

// Shorthands for the common shapes.
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
