#pragma once
// Where the tool meets the user and the rest of the desktop: message boxes,
// starting the main program and opening a web page. The program uses real
// message boxes; tests answer through their own implementation.

#include <QString>

namespace tollisk {

enum class PromptIcon { None, Information, Critical };
enum class PromptButtons { Ok, YesNo };
// Unanswered: the box was left without a button (Escape, its close box). It
// is no button's answer: a question left so does nothing that was asked.
enum class PromptAnswer { Ok, Yes, No, Unanswered };
// What became of an address handed to the desktop: a program took it, the
// desktop has none for it, or the program it started failed.
enum class UrlOpened { Opened, NoProgram, ProgramFailed };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal message box titled with the repair window's caption (the
    // tool's name as the user knows it).
    virtual PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons) = 0;
    // Starts program detached, without arguments and without a shell, in
    // workingDir. False when it could not be started.
    virtual bool startProgram(const QString &program, const QString &workingDir) = 0;
    // Hands a web address to the desktop's browser: NoProgram when the
    // desktop has no program that opens it, also when its opener started and
    // then found none; ProgramFailed when the program it started failed.
    virtual UrlOpened openUrl(const QString &url) = 0;
};

} // namespace tollisk
