// Display names of mic types, roles, VIP levels and star codes.
#include "shared/APIUtils.h"

namespace rk {
namespace {
struct Name {
  std::int32_t code;
  const char* text;
};

// The first matching entry wins, so a code listed twice would show its earlier text. A code
// missing from the table gives an empty string, which UserTitle relies on to move on to its next
// choice.
std::string Lookup(const Name* table, std::size_t n, std::int32_t code) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].text;
  return {};
}

constexpr Name kRoles[] = {{1, "注册用户"}, {25, "代理"},   {29, "临时管理员"}, {30, "房间管理员"},
                           {49, "副室主"},  {50, "室主"},   {60, "区长"},       {70, "客服"},
                           {235, "客服"},   {255, "客服"},  {80, "运营"},       {100, "城主"},
                           {200, "城后"}};

constexpr Name kVipLevels[] = {
    {100, "注册用户"},  {1010, "蓝色VIP"},  {1020, "秀才"},     {1030, "状元"},     {1040, "知府"},
    {1050, "将军"},     {1060, "丞相"},     {1065, "皇帝"},     {1070, "玉帝"},     {2010, "一星主持"},
    {2011, "二星主持"}, {2012, "三星主持"}, {2013, "四星主持"}, {2014, "五星主持"}, {2015, "最佳MC"},
    {2025, "超级主持"}, {2030, "风云天后"}, {2500, "代理"}};

constexpr Name kStars[] = {{2016, "鲜花之星"}, {2017, "香水之星"}, {2018, "香吻之星"}, {2019, "猪头之星"},
                           {2020, "啤酒之星"}, {2021, "钻戒之星"}, {2022, "跑车之星"}, {2023, "飞机之星"}};
}  // namespace

std::string MicTypeName(std::int32_t micType) {
  switch (micType) {
    case 1: return "公麦";
    case 2: return "私麦(所有人可连接麦)";
    case 3: return "私麦(仅VIP可连接麦)";
    case 4: return "私麦(需确认可连接麦)";
    // Covers 0 and -1 as well as unknown types.
    default: return "不在麦";
  }
}

std::string UserTypeName(std::int32_t role) {
  // Only the low byte is looked up, so 0x0132 becomes 0x32, that is 50, and gives "室主".
  return Lookup(kRoles, std::size(kRoles), role & 0xFF);
}

std::string VipLevelName(std::int32_t vipLevel) {
  return Lookup(kVipLevels, std::size(kVipLevels), vipLevel & 0xFFFF);
}

std::string StarTitle(std::int32_t starCode) {
  return Lookup(kStars, std::size(kStars), starCode & 0xFFFF);
}

// The four roles in the switch replace the VIP name; any other role name is used only when the VIP
// level has none. Role 50 with level 1020 and star 2016 gives "室主(鲜花之星)", while role 80 with the
// same level and no star gives "秀才".
std::string UserTitle(std::int32_t role, std::int32_t vipLevel, std::int32_t starCode) {
  std::string title = VipLevelName(vipLevel);
  switch (role & 0xFF) {
    case 49: title = "副室主"; break;
    case 50: title = "室主"; break;
    case 100: title = "城主"; break;
    case 200: title = "城后"; break;
    default: break;
  }
  std::string star = StarTitle(starCode);
  if (title.empty()) title = UserTypeName(role);
  // A star with no title before it stands alone, without parentheses.
  if (title.empty()) return star;
  return star.empty() ? title : title + "(" + star + ")";
}

}  // namespace rk
