// Allow-list cleaning of HTML that comes from peers (chat bodies, notices, horns, welcome texts)
// before it enters a chat fragment. Kept: FONT, B, I, U, BR, P, SPAN with the attributes style,
// color, face, size and class; CSS without url(, expression(, quotes, angle brackets, backslashes,
// entities or comments. Server texts may also keep A links to http or https addresses. Everything
// else is shown as text. Elements left open are closed at the end; nesting stops at 32 levels. The
// chat editor's own send form passes unchanged.
#pragma once
#include <string>
#include <string_view>

namespace rk {

enum class HtmlSource { Peer, Server };

std::string SanitizePeerHtml(std::string_view html, HtmlSource source = HtmlSource::Peer);

// True when css may stand in a style attribute of a peer's element.
bool IsSafeInlineCss(std::string_view css);

}  // namespace rk
