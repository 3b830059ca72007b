#pragma once
// The About dialog's content. The dialog has no handlers of its own: it is
// built once, hidden, at start-up and shown modally whenever asked for.

#include <string>

namespace glyphtrace {

struct TAboutForm {
    static constexpr int ClientWidth = 227;
    static constexpr int ClientHeight = 233;

    std::string Caption = "About";
    std::string ProductName = "Product Name: Glyphtrace Benchmark and Validation Tool";
    std::string Project = "Project: Brennlar";
    std::string Author = "Author: the Glyphtrace B & V developers";
    std::string Date = "Date: 7/12-2005";
    std::string OKButtonCaption = "OK";
};

} // namespace glyphtrace
