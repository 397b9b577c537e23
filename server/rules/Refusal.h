#pragma once

// Why the server turned a command down: the envelope's code and the text the player sees. Codes
// are grouped by where the refusal comes from; 9062 is the one the client treats as a lost login.

#include <cstdint>
#include <string>
#include <variant>

namespace server {

enum class ErrorCode : int32_t {
    // the request itself
    BadBody = 1001,             // the body does not decrypt
    NotJson = 1002,             // the body is not a JSON object
    WrongField = 1003,          // a field has the wrong type
    WrongUser = 1004,           // the form speaks for another player than the login
    BadArgument = 1005,         // a value outside what the command accepts
    TooLarge = 1006,            // the body is over the size limit
    TooManyNewTowns = 1007,     // the client's address opened its new towns for this minute
    TooManyConnections = 1008,  // the client's address holds its connections, or the server all
    // the rules
    NotEnoughCoins = 2001,
    NoFreeCell = 2002,
    CellMismatch = 2003,  // a cell does not hold what the command says
    ClaimUsed = 2004,     // a reward token that is unknown, someone else's, or already paid
    NotEnoughEnergy = 2005,
    DailyLimit = 2006,
    NothingToClaim = 2007,
    NotAvailable = 2008,  // the feature is not open to the player (level, landmark, timing)
    UnknownPlayer = 2009,
    // the login
    LoginRefused = 3001,
    // the server
    ServerError = 5000,
    TokenExpired = 9062,
};

struct Refusal {
    ErrorCode code = ErrorCode::ServerError;
    std::string text;
};

// A rule's answer: the value, or why not.
template <class T>
using Outcome = std::variant<T, Refusal>;

inline Refusal Refuse(ErrorCode code, std::string text) {
    return Refusal{code, std::move(text)};
}

}  // namespace server
