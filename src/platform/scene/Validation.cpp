/*
 * Stores content problems in the order they are reported, stamps those made by Problem with the
 * current file and object, and writes them out as text.
 */
#include "platform/scene/Validation.h"

#include "platform/core/Log.h"

namespace platform {

std::string ContentProblem::ToString() const {
    return file + ": " + (object.empty() ? "-" : object) + ": " + (field.empty() ? "-" : field) +
           ": " + message;
}

void ValidationReport::Problem(std::string_view field, std::string_view message) {
    problems_.push_back({file_, object_, std::string(field), std::string(message)});
}

// Copied entries keep their own file and object.
void ValidationReport::Append(const ValidationReport& other) {
    problems_.insert(problems_.end(), other.problems_.begin(), other.problems_.end());
}

void ValidationReport::LogAll() const {
    for (const ContentProblem& p : problems_) Log::Error(p.ToString());
}

}  // namespace platform
