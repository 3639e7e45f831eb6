// Addresses as every platform's read sends them: what goes in the request
// line, which addresses are refused, and where a redirect leads.
#include "address.h"

#include <gtest/gtest.h>

namespace {

using online::Address;
using online::parse_address;
using online::resolve_location;

// One row of the table for parse_address. When `usable` is false the test returns before it reads
// the later fields, so refused rows fill them with placeholders.
struct ParseCase {
  // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* rule;
  const char* address;
  bool usable;
  bool https;
  // Expected in the case it was written in, and without the brackets of an IPv6 literal: "[::1]"
  // gives "::1".
  const char* host;
  // The scheme's default when the address names none, 80 or 443; 0 and 65536 are both refused.
  int port;
  const char* target;
};

class AddressParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(AddressParseTest, TakesTheAddressApart) {
  const ParseCase& c = GetParam();
  const std::optional<Address> parts = parse_address(c.address);
  // Fatal on a mismatch, so the fields below are read only from an address that was parsed.
  ASSERT_EQ(parts.has_value(), c.usable);
  if (!parts) return;
  EXPECT_EQ(parts->https, c.https);
  EXPECT_EQ(parts->host, c.host);
  EXPECT_EQ(parts->port, c.port);
  EXPECT_EQ(parts->target, c.target);
}

// Raw bytes and spaces become lower-case escapes, while a "%" already there stays even in "%zz",
// so nothing is escaped twice. In a new row, take care that no hex digit follows a \x escape
// directly: the compiler would read it as part of the same escape.
const ParseCase kParseCases[] = {
    {"port_and_path", "http://127.0.0.1:8080/a.gif", true, false, "127.0.0.1", 8080, "/a.gif"},
    {"scheme_in_any_case", "HTTPS://Example.com/x", true, true, "Example.com", 443, "/x"},
    {"default_ports", "http://h", true, false, "h", 80, "/"},
    {"query_without_path", "http://h?q=1", true, false, "h", 80, "/?q=1"},
    {"fragment_dropped", "http://h/a?b#c?d", true, false, "h", 80, "/a?b"},
    {"escapes_dots_and_reserved_stay", "http://h/%7e/../a;b=c,d!$'()*+:@~/%zz", true, false, "h",
     80, "/%7e/../a;b=c,d!$'()*+:@~/%zz"},
    {"space_and_gbk_escaped_in_path_and_query", "http://h/\xB9\xFA a?\xD6\xD0 b", true, false, "h",
     80, "/%b9%fa%20a?%d6%d0%20b"},
    {"credentials_are_not_the_host", "http://u:p@h:81/", true, false, "h", 81, "/"},
    {"two_at_signs", "http://a@b:c@h/", false, false, "", 0, ""},
    {"ipv6_literal", "http://[::1]:8080/", true, false, "::1", 8080, "/"},
    {"other_scheme", "file:///etc/hostname", false, false, "", 0, ""},
    {"no_scheme", "not an address at all", false, false, "", 0, ""},
    {"no_host", "http://", false, false, "", 0, ""},
    {"no_host_before_port", "http://:80/", false, false, "", 0, ""},
    {"port_zero", "http://h:0/", false, false, "", 0, ""},
    {"port_too_large", "http://h:65536/", false, false, "", 0, ""},
    {"port_not_a_number", "http://h:8o/", false, false, "", 0, ""},
    {"control_byte", "http://h/a\tb", false, false, "", 0, ""},
    {"delete_byte", "http://h/a\x7f", false, false, "", 0, ""},
    {"gbk_host", "http://\xB9\xFA.cn/", false, false, "", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Rules, AddressParseTest, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.rule); });

// "user:password@" goes out as a Basic authorization, its parts unescaped.
TEST(AddressCredentials, AreUnescapedAndEncodedForBasic) {
  const struct {
    const char* address;
    // An "@" with nothing before it still counts as credentials, ":", and a user without a
    // password gets the colon added: "u" gives "u:".
    const char* credentials;  // nullptr: none
    const char* header;
  } cases[] = {
      {"http://h/", nullptr, ""},
      {"http://u:p@h/", "u:p", "Basic dTpw"},
      {"http://u@h/", "u:", "Basic dTo="},
      {"http://:p@h/", ":p", "Basic OnA="},
      {"http://@h/", ":", "Basic Og=="},
      {"http://u%41:p%3Aq%zz@h/", "uA:p:q%zz", "Basic dUE6cDpxJXp6"},
  };
  for (const auto& c : cases) {
    const std::optional<Address> parts = parse_address(c.address);
    ASSERT_TRUE(parts) << c.address;
    // Guards the dereferences below; a mismatch ends the whole test, leaving later rows unrun.
    ASSERT_EQ(parts->credentials.has_value(), c.credentials != nullptr) << c.address;
    if (!c.credentials) continue;
    EXPECT_EQ(*parts->credentials, c.credentials) << c.address;
    EXPECT_EQ(online::basic_authorization(*parts->credentials), c.header) << c.address;
  }
}

// The "#" stays a separator and the fragment after it is escaped too, though parse_address drops
// it. Text without a scheme comes back unchanged, even its non-ASCII byte.
TEST(EscapeAddress, EscapesAfterTheHostOnly) {
  EXPECT_EQ(online::escape_address("http://h:1/a b?q=\xB9#f g"), "http://h:1/a%20b?q=%b9#f%20g");
  EXPECT_EQ(online::escape_address("http://h?x y"), "http://h?x%20y");
  EXPECT_EQ(online::escape_address("no scheme \xB9"), "no scheme \xB9");
}

struct LocationCase {
  const char* rule;
  const char* base;
  const char* location;
  const char* resolved;
};

class ResolveLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ResolveLocationTest, LeadsWhereTheLocationSays) {
  const LocationCase& c = GetParam();
  // Compared as text, with no check that the result can be fetched: a file: location passes
  // through here, and parse_address is what refuses it.
  EXPECT_EQ(resolve_location(c.base, c.location), c.resolved);
}

// A relative path replaces what follows the last slash of the base's path, query included:
// "/a/b?q" with "c" gives "/a/c". Dots are not collapsed, and only a fragment alone keeps the
// base's query.
const LocationCase kLocationCases[] = {
    {"full_address", "http://h/a", "https://g:8/b", "https://g:8/b"},
    {"other_scheme_stays_itself", "http://h/a", "file:///etc/x", "file:///etc/x"},
    {"scheme_relative", "https://h/a", "//g/x", "https://g/x"},
    {"absolute_path", "http://h:1/a/b?q", "/c", "http://h:1/c"},
    {"relative_path", "http://h/a/b?q", "c", "http://h/a/c"},
    {"relative_path_keeps_dots", "http://h/a/b", "../c", "http://h/a/../c"},
    {"relative_to_no_path", "http://h", "c", "http://h/c"},
    {"query_only", "http://h/a/b?old#f", "?new", "http://h/a/b?new"},
    {"fragment_only", "http://h/a?q#old", "#new", "http://h/a?q#new"},
    {"colon_after_slash_is_a_path", "http://h/a/", "x/y:z", "http://h/a/x/y:z"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ResolveLocationTest, testing::ValuesIn(kLocationCases),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
