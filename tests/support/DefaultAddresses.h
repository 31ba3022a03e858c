// The constant table's seventeen addresses as the build's address file gives them, written out so
// that tests of the table and of its generator compare with literals, not with the code's formula.
#pragma once

namespace rk::testing {

inline constexpr const char* kDefaultAddresses[17] = {
    "http://127.0.0.1:8080/",
    "http://127.0.0.1:8080/hall/",
    "http://127.0.0.1:8080/ht/",
    "http://127.0.0.1:8080/hall/hallpage.html?uid=%s&pass=%s",
    "http://127.0.0.1:8080/pay.html",
    "http://127.0.0.1:8080/roommanager.html?roomid=%d&uid=%d",
    "http://127.0.0.1:8080/hall/register.html?mode=%d&promotion=%d",
    "http://127.0.0.1:8080/hall/index.html",
    "http://127.0.0.1:8080/hall/loginbar.html",
    "http://127.0.0.1:8080/hall/roomchat.html?roomid=%d",
    "http://127.0.0.1:8080/hall/navigation.txt",
    "http://127.0.0.1:8080/hall/search.html?key=%s&uid=%s&pass=%s",
    "http://127.0.0.1:8080/hall/download/setup.exe",
    "http://127.0.0.1:8080/findpassword.html",
    "http://127.0.0.1:8080/ht/exchange.html",
    "http://127.0.0.1:8080/help.html",
    "http://127.0.0.1:8080/profile.html",
};

}  // namespace rk::testing
