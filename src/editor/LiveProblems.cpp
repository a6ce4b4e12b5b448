#include "editor/LiveProblems.h"

#include "platform/scene/Validator.h"

namespace editor {

std::string LevelProblem::Text() const {
    const platform::ContentProblem& p = problem;
    return (p.object.empty() ? std::string() : p.object + ": ") +
           (p.field.empty() ? std::string() : p.field + ": ") + p.message;
}

std::vector<LevelProblem> CheckLevel(platform::Content& content, platform::World& world,
                                     const std::string& file, const LevelDocument& document) {
    // The loader reads unordered documents; the order of keys means nothing to it.
    const platform::Json plain = platform::Json::parse(document.json().dump());
    const size_t before = content.problems().size();
    platform::ValidationReport report = platform::ValidateDocument(content, world, file, plain);
    std::vector<LevelProblem> out;
    // Templates and assets the level loads for the first time report here.
    const auto& loaded = content.problems().problems();
    for (size_t i = before; i < loaded.size(); ++i)
        out.push_back({loaded[i], ""});
    const std::vector<std::string> ids = document.Ids();
    for (const platform::ContentProblem& p : report.problems()) {
        LevelProblem lp{p, ""};
        const std::string head = p.object.substr(0, p.object.find('/'));
        for (const std::string& id : ids)
            if (id == head) lp.objectId = id;
        out.push_back(std::move(lp));
    }
    return out;
}

}  // namespace editor
