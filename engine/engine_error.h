// Errors raised by the engine layer. what() is the engine's own message, the text that
// error boxes show after "Dettagli: ".
#pragma once

#include <stdexcept>
#include <string>

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

// The document needs an opening password that was not given or did not authenticate.
class PasswordRequired : public EngineError {
public:
    PasswordRequired() : EngineError("PASSWORD_REQUIRED") {}
};
