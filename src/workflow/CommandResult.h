#pragma once

namespace morvale {

// How a command of the gage alternates window ended. Database errors are thrown (DataError), never
// returned.
enum class CommandResult {
    Done,         // the command ran
    Refused,      // refused with a message shown through the UserPrompt
    NotConfirmed, // the user answered the confirmation with No
    NothingToDo,  // nothing selected, or nothing to act on; nothing was said
};

} // namespace morvale
