/*
 * Builds the texts for offering to create the user's shift database, and in OfferDatabase asks
 * that question and, on Yes, makes the folder and an empty database there.
 */
#include "app/UserDatabase.h"

#include "platform/ErrorTrap.h"
#include "platform/TargetFile.h"
#include "store/ShiftDatabase.h"

namespace app {

QString createDatabaseQuestion(const QString &folder)
{
    return store::databasePath(folder) + QStringLiteral(" not found.\r\n\r\nCreate an empty shift database there?");
}

QString declinedDatabaseMessage(const QString &folder)
{
    return store::notFoundMessage(folder)
           + QStringLiteral("\r\n\r\nTo create it later, start Shift Schedule again and answer Yes, "
                            "or run \"shiftsched init\" in a terminal.");
}

// The program's own folder is never offered, so there the caller gets false without a question or
// a declined mark.
bool OfferDatabase(platform::Services &services, const QString &folder, bool *declined)
{
    // Beside the program the file is supplied (or made with "init"), as it always was.
    if (folder == services.environment.programFolder())
        return false;
    const platform::MessageRequest question{createDatabaseQuestion(folder), platform::kAppTitle,
                                            platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                            platform::MessageAnswer::Yes};
    if (services.messages.show(question) != platform::MessageAnswer::Yes) {
        // declined is only ever set to true, never reset, so the caller must start it at false.
        if (declined)
            *declined = true;
        return false;
    }
    // The folder is made first so that the database file has somewhere to be created.
    platform::makeFolders(folder);
    store::createDatabase(store::databasePath(folder), false);
    return true;
}

} // namespace app
