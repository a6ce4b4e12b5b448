#pragma once
// Problems found in content: "file: object: field: message".

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ContentProblem {
    std::string file;
    std::string object;
    std::string field;
    std::string message;
    std::string ToString() const;
};

class ValidationReport {
public:
    // The file and object that problems reported now belong to.
    void SetContext(std::string file, std::string object) {
        file_ = std::move(file);
        object_ = std::move(object);
    }
    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    // Checking a file that is not what runs (a changed file before it is
    // swapped in): Validate reports and sets nothing right in what the
    // checked object refers to, which is the running game's.
    void SetCandidate(bool candidate) { candidate_ = candidate; }
    bool candidate() const { return candidate_; }

    void Problem(std::string_view field, std::string_view message);
    void Add(ContentProblem p) { problems_.push_back(std::move(p)); }
    void Append(const ValidationReport& other);

    const std::vector<ContentProblem>& problems() const { return problems_; }
    bool empty() const { return problems_.empty(); }
    size_t size() const { return problems_.size(); }
    // Every problem as an error line of the log.
    void LogAll() const;

private:
    std::string file_;
    std::string object_;
    std::vector<ContentProblem> problems_;
    bool candidate_ = false;
};

}  // namespace platform
