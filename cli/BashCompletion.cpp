#include "cli/BashCompletion.h"

#include "cli/Commands.h"
#include "store/ShiftDatabase.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace app::cli {

namespace {

bool isActionWord(const QString &word) { return !word.isEmpty() && word == word.toLower() && !word.startsWith(QLatin1Char('-')); }

// What completes a word that stands for a placeholder of the usage ("DAY",
// "FROM-DAY", "[FOLDER]", "FILE.xls"); empty when it is free text.
QString completionOf(const QString &placeholder, const QString &days)
{
    // A week's date: the saved weeks' (asked of the program itself).
    if (placeholder.contains(QLatin1String("YYYY-MM-DD")) || placeholder == QLatin1String("DATE"))
        return QStringLiteral("_shiftsched_weeks");
    if (placeholder.contains(QLatin1String("DAY")))
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))")
            .arg(placeholder == QLatin1String("DAYS") ? days + QStringLiteral(" weekdays weekend all") : days);
    // A choice of words in the usage: "prefer|avoid".
    if (placeholder.contains(QLatin1Char('|')) && isActionWord(placeholder))
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))")
            .arg(placeholder.split(QLatin1Char('|')).join(QLatin1Char(' ')));
    if (placeholder.contains(QLatin1String("FOLDER")) || placeholder.contains(QLatin1String("DIR")))
        return QStringLiteral("_filedir -d");
    if (placeholder.contains(QLatin1String("FILE")))
        return QStringLiteral("_filedir");
    return {};
}

// The usage's choices for an option's value: "--interval hourly|half-hour|15-minutes".
QStringList choicesOf(const CommandEntry &command, const QString &option)
{
    const QRegularExpression pattern(QStringLiteral("--%1 ([a-z0-9-]+(?:\\|[a-z0-9-]+)+)[\\] ]")
                                         .arg(QRegularExpression::escape(option)));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(command.usage) + QLatin1Char(' '));
    return match.hasMatch() ? match.captured(1).split(QLatin1Char('|')) : QStringList{};
}

// The actions an option belongs to, from its description's "week save: ..." or
// "week list, week hours: ..."; empty when it is the whole command's.
QStringList actionsOf(const CommandEntry &command, const OptionEntry &option)
{
    const QString description = QString::fromUtf8(option.description);
    const qsizetype colon = description.indexOf(QLatin1Char(':'));
    QStringList actions;
    for (const QString &part : description.left(colon).split(QLatin1Char(','))) {
        const QStringList words = part.trimmed().split(QLatin1Char(' '));
        if (colon < 0 || words.size() != 2 || words.front() != QLatin1String(command.word))
            return {};
        actions << words.back();
    }
    return actions;
}

// One command's case: its option values, its options, then its positional words
// by their number and the action word (the first word when the usage has one).
QString commandCase(const CommandEntry &command, const QString &days)
{
    const QString word = QLatin1String(command.word);
    QStringList options{QStringLiteral("--folder"), QStringLiteral("--help")};
    // Per action, the options it takes: those of the whole command and its own.
    QMap<QString, QStringList> optionsOfAction;
    QString values = QStringLiteral("        --folder) _filedir -d; return ;;\n");
    for (const OptionEntry &option : command.options) {
        const QString name = QLatin1String(option.name);
        const QStringList ownActions = actionsOf(command, option);
        if (ownActions.isEmpty())
            options << QStringLiteral("--") + name;
        for (const QString &action : ownActions)
            optionsOfAction[action] << QStringLiteral("--") + name;
        if (!option.valueName)
            continue;
        const QStringList choices = choicesOf(command, name);
        const QString completion = choices.isEmpty()
                                       ? completionOf(QString::fromUtf8(option.valueName), days)
                                       : QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))")
                                             .arg(choices.join(QLatin1Char(' ')));
        values += QStringLiteral("        --%1) %2%3return ;;\n")
                      .arg(name, completion, completion.isEmpty() ? QString() : QStringLiteral("; "));
    }
    QStringList actions, positions;
    for (const QString &form : QString::fromUtf8(command.usage).split(QLatin1Char('\n'))) {
        QStringList words = form.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2);
        // Options end the positional words.
        const auto firstOption = std::find_if(words.begin(), words.end(), [](const QString &w) {
            return w.startsWith(QLatin1Char('-')) || w.startsWith(QLatin1String("[-"));
        });
        words.erase(firstOption, words.end());
        const bool withAction = !words.isEmpty() && isActionWord(words.front());
        if (withAction && !actions.contains(words.front()))
            actions << words.front();
        for (qsizetype slot = withAction ? 1 : 0; slot < words.size(); ++slot) {
            const QString completion = completionOf(words[slot], days);
            if (!completion.isEmpty())
                positions << QStringLiteral("            %1/%2) %3 ;;\n")
                             .arg(slot)
                             .arg(withAction ? words.front() : QStringLiteral("*"), completion);
        }
    }
    QString optionCases;
    for (auto it = optionsOfAction.cbegin(); it != optionsOfAction.cend(); ++it)
        optionCases += QStringLiteral("                %1) COMPREPLY=($(compgen -W \"%2\" -- \"$cur\")) ;;\n")
                           .arg(it.key(), (options + it.value()).join(QLatin1Char(' ')));
    QStringList everyOption = options;
    for (const QStringList &own : optionsOfAction)
        everyOption += own;
    everyOption.removeDuplicates();
    optionCases += QStringLiteral("                *) COMPREPLY=($(compgen -W \"%1\" -- \"$cur\")) ;;\n")
                       .arg(everyOption.join(QLatin1Char(' ')));
    if (!actions.isEmpty())
        positions.prepend(QStringLiteral("            0/*) COMPREPLY=($(compgen -W \"%1\" -- \"$cur\")) ;;\n")
                          .arg(actions.join(QLatin1Char(' '))));
    return QStringLiteral("    %1)\n        case $prev in\n%2        esac\n"
                          "        if [[ $cur == -* ]]; then\n"
                          "            case ${args[0]-} in\n%3            esac\n"
                          "            return\n        fi\n"
                          "        case ${#args[@]}/${args[0]-} in\n%4        esac\n        ;;\n")
        .arg(word, values, optionCases, positions.join(QString()));
}

} // namespace

QString bashCompletion()
{
    QStringList words, valueOptions{QStringLiteral("--folder")}, switches, days;
    QMap<QString, QStringList> takingValue; // option: the commands in which it takes a value
    for (int day = 0; day < store::kDays; ++day)
        days << store::dayName(day).toLower();
    QString cases;
    for (const CommandEntry &command : commands()) {
        words << QLatin1String(command.word);
        for (const OptionEntry &option : command.options) {
            const QString name = QStringLiteral("--") + QLatin1String(option.name);
            if (option.valueName)
                takingValue[name] << QLatin1String(command.word);
            else
                switches << name;
        }
        cases += commandCase(command, days.join(QLatin1Char(' ')));
    }
    // An option that is a switch of some command (--csv of hours) takes the word
    // after it only in the commands where it takes a value, and before the
    // command word never a command word: "shiftsched --csv hours".
    QString skips;
    for (auto it = takingValue.cbegin(); it != takingValue.cend(); ++it) {
        if (!switches.contains(it.key())) {
            valueOptions << it.key();
            continue;
        }
        skips += QStringLiteral("            %1) if [[ -z $command ]]; then [[ \" %2 \" == *\" ${words[i+1]-} \"* ]] || ((i++));"
                                " else case $command in %3) ((i++)) ;; esac; fi ;;\n")
                     .arg(it.key(), words.join(QLatin1Char(' ')), it.value().join(QLatin1Char('|')));
    }
    // An option that takes a value in any command hides the word after it, as in
    // the program's own search for the command word.
    return QStringLiteral(R"BASH(# bash completion for shiftsched                      -*- shell-script -*-
# Made from the program's command table when it is built.

_shiftsched()
{
    local cur prev words cword
    # -s: "--interval=h" completes its value as "--interval h" would.
    _init_completion -s || return

    local command= args=() i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
%4            %1) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else args+=("${words[i]}"); fi ;;
        esac
    done

    case $command in
    '')
        [[ $prev == --folder ]] && { _filedir -d; return; }
        COMPREPLY=($(compgen -W "%2 help --help --version --folder" -- "$cur"))
        ;;
    help)
        ((${#args[@]} == 0)) && COMPREPLY=($(compgen -W "%2" -- "$cur"))
        ;;
%3    esac
} &&
    complete -F _shiftsched shiftsched

# The dates of the saved weeks of the database the line names (--folder), or the default one.
_shiftsched_weeks()
{
    local folder=() i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --folder) folder=(--folder "${words[i+1]-}") ;;
            --folder=*) folder=("${words[i]}") ;;
        esac
    done
    COMPREPLY=($(compgen -W "$("${words[0]}" week list --csv "${folder[@]}" 2>/dev/null | tail -n +2 | cut -d, -f1)" -- "$cur"))
}
)BASH")
        .arg(valueOptions.join(QLatin1Char('|')), words.join(QLatin1Char(' ')), cases, skips);
}

} // namespace app::cli
