/*
 * Implements the prompt as a modal QMessageBox titled with the caption, or, when VC_PROMPT_LOG
 * names a file, as a logged line answered without any window. Each call either takes the logging
 * branch and returns early, or builds a fresh box; answered_ is the only state carried from one
 * call to the next.
 */
#include "ui/base/MessageBoxPrompt.h"

#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>

MessageBoxPrompt::MessageBoxPrompt(QWidget* parent, QString caption, QString pictureDir)
    : parent_(parent), caption_(std::move(caption)), pictureDir_(std::move(pictureDir)) {}

PromptAnswer MessageBoxPrompt::ask(PromptIcon icon, PromptButtons buttons, const QString& text)
{
    // An unset variable and an empty one both lead to the interactive box.
    const QString log = qEnvironmentVariable("VC_PROMPT_LOG");
    if (!log.isEmpty()) {
        static const char* iconNames[] = {"warning", "information", "question", "error"};
        QFile f(log);
        // One line per message: the icon's name, a tab, then the text with its line breaks written
        // as \n, so each message stays on one line.
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(QByteArray(iconNames[static_cast<int>(icon)]) + '\t' + QString(text).replace(u'\n', QLatin1String("\\n")).toUtf8() + '\n');
        if (buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        const QStringList answers = qEnvironmentVariable("VC_PROMPT_ANSWERS").split(u',', Qt::SkipEmptyParts);
        // answered_ counts only Yes/No prompts, because Ok prompts returned above. With "no,yes"
        // the first question gets No, the second Yes, and every later one Yes. Any word other than
        // "no" counts as Yes.
        const QString answer = answered_ < answers.size() ? answers.at(answered_).trimmed().toLower() : QStringLiteral("yes");
        ++answered_;
        return answer == QLatin1String("no") ? PromptAnswer::No : PromptAnswer::Yes;
    }

    QMessageBox box(parent_);
    if (!styleSheet_.isEmpty())
        box.setStyleSheet(styleSheet_);
    box.setWindowTitle(caption_);
    box.setText(text);
    static const char* pictures[] = {"warning", "information", "question", "error"};
    switch (icon) {
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    // The skin's own drawing of the icon, where the program has it.
    const QPixmap drawn(pictureDir_ + QStringLiteral("skin/message_%1.png").arg(QLatin1String(pictures[static_cast<int>(icon)])));
    // The skin's picture replaces the standard icon only when a picture directory was given and
    // the file decoded.
    if (!pictureDir_.isEmpty() && !drawn.isNull())
        box.setIconPixmap(drawn);
    if (buttons == PromptButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return PromptAnswer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}
