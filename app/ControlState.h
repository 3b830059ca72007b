#pragma once
// Plain state of the form's controls. The toolkit view copies it into real
// widgets on every repaint; the form's handlers only ever touch this.

#include <functional>
#include <string>
#include <vector>

struct TEditState {
    std::string Text;
    bool ReadOnly = false;
};

struct TButtonState {
    std::string Caption;
};

struct TCheckBoxState {
    std::string Caption;
    bool Checked = false;
};

// A status bar with one simple text panel.
struct TStatusBarState {
    std::string SimpleText;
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
