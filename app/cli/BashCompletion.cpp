/*
 * Builds the text of a bash completion script from the command table. bashCompletion collects the
 * command words, the day names and every option that takes a value in any command, then adds one
 * case per command from commandCase. commandCase reads each usage form's words after "shiftsched
 * WORD" and maps placeholders and listed choices to compgen or _filedir calls through completionOf
 * and choicesOf. The script's prelude finds the command word by skipping options and the words
 * they take. It then picks a positional case by the key "count/first", where count is the number
 * of words already given after the command and first is the first of them.
 */
#include "app/cli/BashCompletion.h"

#include "app/cli/Commands.h"
#include "store/ShiftDatabase.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace app::cli {

namespace {

// What completes a word that stands for a placeholder of the usage ("DAY",
// "FROM-DAY", "[FOLDER]", "FILE.xls"); empty when it is free text.
QString completionOf(const QString &placeholder, const QString &days)
{
    // Checked first, so "FROM-DAY" and "TO-DAY" also complete day names; days arrives already
    // joined by spaces.
    if (placeholder.contains(QLatin1String("DAY")))
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))").arg(days);
    // A choice of words in the usage: "prefer|avoid".
    if (placeholder.contains(QLatin1Char('|')) && placeholder == placeholder.toLower())
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))").arg(placeholder.split(QLatin1Char('|')).join(QLatin1Char(' ')));
    // Directories only; tested before FILE, so a placeholder naming both completes folders.
    if (placeholder.contains(QLatin1String("FOLDER")) || placeholder.contains(QLatin1String("DIR")))
        return QStringLiteral("_filedir -d");
    if (placeholder.contains(QLatin1String("FILE")))
        return QStringLiteral("_filedir");
    // Free text such as NAME, ID or TIME-IN: a positional slot is then left out, and an option's
    // value case returns with nothing offered.
    return {};
}

// "add" or "list" qualify; "DAY" and "[FOLDER]" do not, since lowercasing changes them.
bool isActionWord(const QString &word) { return !word.isEmpty() && word == word.toLower() && !word.startsWith(QLatin1Char('-')); }

// The usage's choices for an option's value: "--interval hourly|half-hour|15-minutes".
QStringList choicesOf(const CommandEntry &command, const QString &option)
{
    // Matches the option followed by two or more lowercase alternatives that end at "]" or a
    // space: "--interval hourly|half-hour|15-minutes]" captures "hourly|half-hour|15-minutes".
    // Only the first occurrence in the usage is used.
    const QRegularExpression pattern(QStringLiteral("--%1 ([a-z0-9-]+(?:\\|[a-z0-9-]+)+)[\\] ]")
                                         .arg(QRegularExpression::escape(option)));
    // The added space lets a list at the very end of the usage end on a space as the pattern
    // needs.
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(command.usage) + QLatin1Char(' '));
    // An empty list makes the caller fall back on the option's value name.
    return match.hasMatch() ? match.captured(1).split(QLatin1Char('|')) : QStringList{};
}

// One command's case: its option values, its options, then its positional words
// by their number and the action word (the first word when the usage has one).
QString commandCase(const CommandEntry &command, const QString &days)
{
    const QString word = QLatin1String(command.word);
    // The two options CommandArguments adds to every command's parser.
    QStringList options{QStringLiteral("--folder"), QStringLiteral("--help")};
    QString values = QStringLiteral("        --folder) _filedir -d; return ;;\n");
    for (const OptionEntry &option : command.options) {
        const QString name = QLatin1String(option.name);
        options << QStringLiteral("--") + name;
        // A switch takes no value, so it gets no $prev case and the word after it completes as
        // usual.
        if (!option.valueName)
            continue;
        const QStringList choices = choicesOf(command, name);
        const QString completion = choices.isEmpty()
                                       ? completionOf(QString::fromUtf8(option.valueName), days)
                                       : QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))")
                                             .arg(choices.join(QLatin1Char(' ')));
        // Every value case ends with return, so a free-text value such as --week offers nothing
        // instead of options or positional words.
        values += QStringLiteral("        --%1) %2%3return ;;\n")
                      .arg(name, completion, completion.isEmpty() ? QString() : QStringLiteral("; "));
    }
    QStringList actions, positions;
    for (const QString &form : QString::fromUtf8(command.usage).split(QLatin1Char('\n'))) {
        // mid(2) drops "shiftsched" and the command word: "shiftsched shift add DAY EMPLOYEE-ID
        // TIME-IN TIME-OUT" leaves "add DAY EMPLOYEE-ID TIME-IN TIME-OUT".
        QStringList words = form.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2);
        // Options end the positional words.
        const auto firstOption = std::find_if(words.begin(), words.end(), [](const QString &w) {
            return w.startsWith(QLatin1Char('-')) || w.startsWith(QLatin1String("[-"));
        });
        words.erase(firstOption, words.end());
        const bool withAction = !words.isEmpty() && isActionWord(words.front());
        if (withAction && !actions.contains(words.front()))
            actions << words.front();
        // With an action, the action is slot 0, so "shift add DAY" yields "1/add) ...": the day
        // names once one word, "add", follows the command.
        for (qsizetype slot = withAction ? 1 : 0; slot < words.size(); ++slot) {
            const QString completion = completionOf(words[slot], days);
            if (!completion.isEmpty())
                positions << QStringLiteral("            %1/%2) %3 ;;\n")
                             .arg(slot)
                             .arg(withAction ? words.front() : QStringLiteral("*"), completion);
        }
    }
    if (!actions.isEmpty())
        positions.prepend(QStringLiteral("            0/*) COMPREPLY=($(compgen -W \"%1\" -- \"$cur\")) ;;\n")
                          .arg(actions.join(QLatin1Char(' '))));
    // The value cases come first so an option's value wins, then option names when the word starts
    // with a dash, then the positional cases.
    return QStringLiteral("    %1)\n        case $prev in\n%2        esac\n"
                          "        if [[ $cur == -* ]]; then\n"
                          "            COMPREPLY=($(compgen -W \"%3\" -- \"$cur\"))\n"
                          "            return\n        fi\n"
                          "        case ${#args[@]}/${args[0]-} in\n%4        esac\n        ;;\n")
        .arg(word, values, options.join(QLatin1Char(' ')), positions.join(QString()));
}

} // namespace

QString bashCompletion()
{
    // --folder is seeded because every command takes it without listing it in its options.
    QStringList words, valueOptions{QStringLiteral("--folder")}, days;
    for (int day = 0; day < store::kDays; ++day)
        days << store::dayName(day).toLower();
    QString cases;
    for (const CommandEntry &command : commands()) {
        words << QLatin1String(command.word);
        for (const OptionEntry &option : command.options) {
            const QString name = QStringLiteral("--") + QLatin1String(option.name);
            // One entry per name across all commands: --interval appears once although several
            // commands take it. The names are joined by "|" into one bash case pattern.
            if (option.valueName && !valueOptions.contains(name))
                valueOptions << name;
        }
        cases += commandCase(command, days.join(QLatin1Char(' ')));
    }
    // An option that takes a value in any command hides the word after it, as in
    // the program's own search for the command word.
    return QStringLiteral(R"(# bash completion for shiftsched                      -*- shell-script -*-
# Made from the program's command table when it is built.

_shiftsched()
{
    local cur prev words cword
    # -s: "--interval=h" completes its value as "--interval h" would.
    _init_completion -s || return

    local command= args=() i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            %1) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else args+=("${words[i]}"); fi ;;
        esac
    done

    case $command in
    '')
        [[ $prev == --folder ]] && { _filedir -d; return; }
        COMPREPLY=($(compgen -W "%2 help --help --version --folder" -- "$cur"))
        ;;
%3    esac
} &&
    complete -F _shiftsched shiftsched
)")
        .arg(valueOptions.join(QLatin1Char('|')), words.join(QLatin1Char(' ')), cases);
}

} // namespace app::cli
