// The questions that come before a protection: the new password, its length limit and its
// confirmation.
#pragma once

#include <QString>
#include <optional>

class Prompts;
class QWidget;

// Asks for the password twice; the password when both agree and it fits the limit,
// nullopt when the user cancelled or a warning already told why not.
std::optional<QString> ask_protect_password(Prompts& prompts, QWidget* parent);
