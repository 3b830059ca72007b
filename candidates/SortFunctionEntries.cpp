/*
 * Sorts the shared FunctionEntries in place with three stable bubble sorts, from the least
 * significant key to the most significant. Each later sort leaves equal entries in the order the
 * earlier one gave them, so changing the order of the passes changes the result. The keys are
 * parsed from the entry names again at every comparison.
 */
#include "SortFunctionEntries.h"

#include "CandidateNames.h"
#include "FunctionRegistry.h"
#include "TextScanning.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace glyphtrace {

namespace {

std::int32_t VariantNumber(const std::string& name) {
    const auto field = CandidateNameField(name, 3);
    if (!field)
        throw EConvertError("'" + name + "' has no variant number: a candidate name needs four underscores");
    const auto value = DecimalNumber(*field);
    if (!value)
        throw EConvertError("'" + std::string(*field) + "' is not a valid integer value (variant number of '" + name +
                            "')");
    return *value;
}

std::optional<std::size_t> TagRank(const std::string& name) {
    const auto field = CandidateNameField(name, 2);
    return field ? InstructionSetRank(*field) : std::nullopt;
}

std::string_view AuthorCode(const std::string& name) {
    return CandidateNameField(name, 1).value_or(std::string_view());
}

// One pass: bubble sweeps until a sweep swaps nothing; swaps only when the follower is strictly smaller.
void BubblePass(const std::function<bool(const std::string& follower, const std::string& leader)>& followerIsSmaller) {
    // A lone entry is not compared, so its name is not parsed and cannot cause an exception here.
    if (FunctionEntries.size() < 2)
        return;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < FunctionEntries.size(); ++i) {
            // Swapping equal entries would lose the earlier passes' order and keep the sweeps from
            // ending.
            if (followerIsSmaller(FunctionEntries[i + 1].Name, FunctionEntries[i].Name)) {
                std::swap(FunctionEntries[i], FunctionEntries[i + 1]);
                swapped = true;
            }
        }
    }
}

} // namespace

void SortFunctionEntries() {
    // Compared as integers, so 2 sorts before 10. An exception here leaves the swaps already made
    // in place.
    BubblePass([](const std::string& follower, const std::string& leader) {
        return VariantNumber(follower) < VariantNumber(leader);
    });
    BubblePass([](const std::string& follower, const std::string& leader) {
        const auto followerRank = TagRank(follower);
        const auto leaderRank = TagRank(leader);
        // A pair with an unranked tag is not swapped, so other entries do not move past an
        // unranked one in this pass.
        return followerRank && leaderRank && *followerRank < *leaderRank;
    });
    BubblePass([](const std::string& follower, const std::string& leader) {
        return AuthorCode(follower) < AuthorCode(leader);
    });
}

} // namespace glyphtrace
