/*
 * Builds the page as text in memory, then puts it on disk in one step. writePage goes through the
 * sections and hands each row to writeRow, which hands each cell to writeCell. Text from the
 * page's data goes through `escaped` on its way into the HTML, and file paths go through `link`
 * before that. Device names double as class names, so the picture widths in the style sheet depend
 * on them.
 */
#include "sim/gallery/GalleryPage.h"

#include "sim/VerbError.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace sim::gallery {

namespace {

// Both kinds of quote are replaced too, so the result fits inside an attribute as well as between
// tags. Each character is looked at once, so the "&" of an entity just added is not escaped again:
// "a<b" becomes "a&lt;b".
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A relative link: each path component percent-encoded but for the
// characters that never need it.
std::string link(const std::string& path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a byte of a UTF-8 sequence would be negative in a signed char, which
    // isalnum does not accept and which would index `digits` out of range.
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            out += char(c);
        } else {
            out += '%';
            // High half first, then the low one: a space, 0x20, becomes "%20".
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The selectors such as .iphone and .ipad-landscape match the device names that writeCell sets as
// classes. A device with no rule here shows its pictures at their full pixel size.
constexpr const char* style = R"(
body { font: 14px/1.4 sans-serif; margin: 24px; background: #f4f4f6; color: #222; }
h1 { font-size: 22px; } h2 { font-size: 18px; margin-top: 32px; }
img.artwork { width: 96px; height: 96px; vertical-align: middle; margin-right: 12px; }
.swatch { display: inline-block; padding: 4px 10px; margin-right: 6px; border-radius: 4px; color: #fff; text-shadow: 0 0 2px #000; font-family: monospace; }
table { border-collapse: collapse; } td { white-space: nowrap; } td, th { vertical-align: top; padding: 8px; border-bottom: 1px solid #ddd; text-align: left; }
figure { display: inline-block; margin: 0 6px 6px 0; vertical-align: top; } figcaption { font-size: 12px; color: #555; }
.iphone img, .iphone-480 img { width: 160px; } .ipad img { width: 192px; } .ipad-landscape img { width: 256px; }
.failed { width: 150px; color: #a00; font-size: 12px; white-space: normal; overflow-wrap: anywhere; }
tr > th:first-child { min-width: 240px; }
.findings { font-size: 12px; padding-left: 16px; max-width: 280px; } .error { color: #a00; } .clean { color: #070; font-size: 12px; }
)";

void writeCell(std::ostringstream& html, const Cell& cell, const GalleryDevice& device, const std::string& theme, bool stock)
{
    html << "<td class=\"cell " << escaped(device.name) << "\" data-theme=\"" << escaped(theme) << "\" data-device=\"" << escaped(device.name) << "\""
         << (stock ? " data-stock=\"yes\"" : "") << ">";
    for (auto& picture : cell.pictures) {
        html << "<figure>";
        // A failure takes the place of the image, whose file may not exist; the caption follows in
        // both cases.
        if (picture.failure)
            html << "<p class=\"failed\">not rendered: " << escaped(*picture.failure) << "</p>";
        else
            html << "<img src=\"" << escaped(link(picture.file)) << "\" alt=\"" << escaped(theme + ", " + device.label + ", " + picture.caption) << "\">";
        html << "<figcaption>" << escaped(picture.caption) << "</figcaption></figure>";
    }
    html << "</td>";
}

void writeRow(std::ostringstream& html, const ThemeRow& row, const std::vector<GalleryDevice>& devices, bool stock)
{
    html << "<tr><th>" << escaped(row.name);
    // The stock row has no theme to check, so it gets neither findings nor the line that says
    // there are none.
    if (!stock) {
        if (row.findings.empty())
            html << "<p class=\"clean\">no findings</p>";
        else
            html << "<ul class=\"findings\">";
        // The class comes from the start of the line: "error..." is marked as an error, anything
        // else as a warning.
        for (auto& line : row.findings)
            html << "<li class=\"" << (line.starts_with("error") ? "error" : "warning") << "\">" << escaped(line) << "</li>";
        if (!row.findings.empty())
            html << "</ul>";
    }
    html << "</th>";
    // Cells and devices are paired by index, stopping at the shorter list. The stock row passes an
    // empty theme name and is marked by data-stock instead.
    for (size_t i = 0; i < devices.size() && i < row.cells.size(); ++i)
        writeCell(html, row.cells[i], devices[i], stock ? "" : row.name, stock);
    html << "</tr>\n";
}

}

void writePage(const Page& page, const fs::path& file)
{
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Tessaline theme gallery</title><style>" << style << "</style></head><body>\n"
         << "<h1>Tessaline theme gallery</h1>\n";
    for (auto& section : page.sections) {
        html << "<section><h2>With the artwork " << escaped(section.name) << "</h2><p><img class=\"artwork\" src=\"" << escaped(link(section.file)) << "\" alt=\"" << escaped(section.name) << "\">";
        if (section.swatchFailure)
            html << "<span class=\"failed\">no colours: " << escaped(*section.swatchFailure) << "</span>";
        for (auto& swatch : section.swatches)
            html << "<span class=\"swatch\" style=\"background: " << escaped(swatch.hex) << "\">" << escaped(swatch.name) << " " << escaped(swatch.hex) << "</span>";
        html << "</p>\n<table><tr><th>theme</th>";
        for (auto& device : page.devices)
            html << "<th>" << escaped(device.label) << " (" << device.width << " × " << device.height << ")</th>";
        html << "</tr>\n";
        for (auto& row : section.themes)
            writeRow(html, row, page.devices, false);
        writeRow(html, section.stock, page.devices, true);
        html << "</table></section>\n";
    }
    html << "</body></html>\n";

    fs::path partial = file;
    // The partial file lies in the same folder as the page, so the rename stays within one file
    // system, and an earlier page stays whole if the write fails.
    partial += ".partial";
    // Cleared so that the reason given below cannot be left over from some earlier call.
    errno = 0;
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << html.str();
    // Flushing pushes out what is still buffered, so a full disk shows here, before the rename.
    bool written = static_cast<bool>(out.flush());
    out.close();
    std::error_code failure;
    if (written)
        fs::rename(partial, file, failure);
    if (!written || failure) {
        // The rename's own message comes first, then what the system said of the write, then a
        // plain text. It has to be put together before the removal below, which reuses `failure`.
        std::string reason = failure ? failure.message() : errno ? std::strerror(errno) : "cannot write";
        fs::remove(partial, failure);
        throw VerbError::failure("cannot write " + file.string() + ": " + reason);
    }
}

}
