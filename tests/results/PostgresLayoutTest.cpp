#include "PostgresStore.h"
#include "ResultsDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

// The lines that are not blank.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The README shows administrators what init will run on their server; it must be what it runs.
TEST(PostgresLayout, TheReadmeShowsTheSqlThatInitRuns) {
    std::ifstream file(GLYPHTRACE_README);
    ASSERT_TRUE(file) << GLYPHTRACE_README;
    std::ostringstream readme;
    readme << file.rdbuf();
    const std::string text = readme.str();
    const std::size_t start = text.find("The SQL that <code>init</code> runs");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = text.find("</details>", start);
    ASSERT_NE(end, std::string::npos);
    std::vector<std::string> shown;
    for (const std::string& line : Lines(text.substr(start, end - start)))
        if (line.starts_with("    "))
            shown.push_back(line.substr(4));
    std::vector<std::string> run = Lines(kPostgresLayout);
    // Between the two, init marks the layout with its version, bound as a parameter.
    run.push_back("INSERT INTO glyphtrace_layout (application, version) VALUES ('glyphtrace-results', " +
                  std::to_string(kResultsSchemaVersion) + ");");
    for (const std::string& line : Lines(kPostgresRoles))
        run.push_back(line);
    EXPECT_EQ(shown, run);
}

} // namespace
