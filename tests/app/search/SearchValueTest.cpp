// Preparing a search value from the options, and the proxy record.
#include <gtest/gtest.h>

#include "app/core/search/PlaceSearch.h"

namespace {

TEST(TrimSearchValue, FollowsTheOptions) {
  TSearch_Options defaults;  // leading commas dropped, cut characters ",", no replacements
  TSearch_Options cut = defaults;
  cut.Trim_Search_Value = true;
  cut.Trim_Chars = QStringLiteral("(,");
  TSearch_Options noChars = cut;
  noChars.Trim_Chars.clear();
  noChars.Replace = true;
  TSearch_Options replace = defaults;
  replace.Replace = true;
  replace.Replace_Values = QStringLiteral("St.=Sankt\r\nno equals sign\n=x\nXa=b=c\nä=ae");
  TSearch_Options keepCommas = defaults;
  keepCommas.Trim_leading_commas = false;

  struct Case {
    const char* what;
    const TSearch_Options& options;
    const char* value;
    bool force;
    const char* expected;
  } cases[] = {
      {"empty", defaults, "", true, ""},
      {"whole value first", defaults, "Berlin, Deutschland", false, "Berlin, Deutschland"},
      {"retry cuts at the comma", defaults, "Berlin, Deutschland", true, "Berlin"},
      {"leading commas and blanks", defaults, ", ,Berlin \t", false, "Berlin"},
      {"comma in front cuts nothing", defaults, ", Berlin", true, "Berlin"},
      {"only commas stay", defaults, ", ,", false, ", ,"},
      {"leading commas kept", keepCommas, ", Berlin", false, ", Berlin"},
      {"characters in their order", cut, "Berlin (Ost), Mitte", false, "Berlin "},
      {"cut from the value as given", cut, " Berlin, Mitte", false, " Berlin"},
      {"no cut characters: no replacements", noChars, "Berlin;Mitte", false, "Berlin;Mitte"},
      {"replacements ignore case", replace, "st. Peter xA", false, "Sankt Peter b=c"},
      {"letters beyond ASCII", replace, "Ä", false, "ae"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Trim_Search_Value(QString::fromUtf8(c.value), c.force, c.options), QString::fromUtf8(c.expected))
        << c.what;
}

TEST(ProxyProperties, CopiesTheProxyOptions) {
  TSearch_Options o;
  o.Proxy_Authentication = true;
  o.Proxy_Server = "proxy.local";
  o.Proxy_Port = "3128";
  o.Proxy_Username = "ahn";
  o.Proxy_Password = "g\xC3\xA4heim";
  TProxy_Properties p = Get_Proxy_Properties(o);
  EXPECT_TRUE(p.Authentication);
  EXPECT_EQ(p.Server, "proxy.local");
  EXPECT_EQ(p.Port, "3128");
  EXPECT_EQ(p.Username, "ahn");
  EXPECT_EQ(p.Password, "g\xC3\xA4heim");
}

}  // namespace
