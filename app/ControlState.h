#pragma once
// Plain state of the form's controls. The toolkit view copies it into real
// widgets on every repaint; the form's handlers only ever touch this.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

struct TColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TColor&) const = default;
};
inline constexpr TColor clGreen{0, 128, 0};
inline constexpr TColor clYellow{255, 255, 0};
inline constexpr TColor clRed{255, 0, 0};

struct TEditState {
    TEditState() = default;
    explicit TEditState(std::string text, bool readOnly = false) : Text(std::move(text)), ReadOnly(readOnly) {}

    std::string Text;
    bool ReadOnly = false;
    // Empty: the platform's info-tip background, the edits' normal colour.
    std::optional<TColor> Color;
};

struct TButtonState {
    std::string Caption;
};

struct TCheckBoxState {
    std::string Caption;
    bool Checked = false;
};

// A status bar with one simple text panel, and a progress bar for long runs.
struct TStatusBarState {
    std::string SimpleText;
    // Shown while Total > 0: Done of Total steps.
    int ProgressDone = 0;
    int ProgressTotal = 0;
};

// A radio group with the platform's index rules.
class TRadioGroupState {
public:
    explicit TRadioGroupState(std::string caption) : Caption(std::move(caption)) {}

    const std::string Caption;
    std::function<void()> OnClick; // runs whenever a different item becomes selected

    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item) { items_.push_back(std::move(item)); }
    int ItemIndex() const { return itemIndex_; }
    // Below -1 gives -1, at or beyond the count gives the last item, the same index does nothing.
    void SetItemIndex(int index);

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

} // namespace glyphtrace
