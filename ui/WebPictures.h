// The picture sources a fetched page names (IMG src), so that the web pane can fetch those of the
// page's own host before it shows the page.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rk::ui {

// IMG src values (entity-decoded, as GBK) in document order, each once, at most limit of them.
std::vector<std::string> PictureSources(std::u16string_view page, std::size_t limit);

}  // namespace rk::ui
