// Runtime: values, scopes, containers, strings and rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/container.h"
#include "runtime/env.h"
#include "runtime/number.h"
#include "runtime/render.h"

namespace {

// Renders through a TextBuilder and copies by explicit size, so the result does not depend on a
// terminator. A builder whose data is still null yields an empty string.
std::string rendered(Value v) {
    TextBuilder out;
    render_value(out, v);
    return std::string(out.data ? out.data : "", static_cast<size_t>(out.size));
}

// Scopes are keyed by Name pointers, not raw text. Separate calls with the same text must lead to
// the same binding, since the scope tests define and look up through fresh calls.
const Name* name(const char* text) { return intern_cstr(text); }

TEST(Values, KindsSurviveBoxing) {
    EXPECT_EQ(value_kind(NIL_VALUE), VK_NIL);
    EXPECT_EQ(value_kind(TRUE_VALUE), VK_BOOL);
    EXPECT_EQ(value_kind(make_num(-1.5)), VK_NUM);
    EXPECT_EQ(value_kind(make_str("ab", 2)), VK_STR);
    EXPECT_EQ(value_kind(make_list()), VK_LST);
    EXPECT_EQ(value_kind(make_obj()), VK_OBJ);
    // Every double, the special ones included, stays a number.
    const double specials[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, -NAN, 1e308, -5e-324};
    for (double d : specials) {
        Value v = make_num(d);
        ASSERT_TRUE(is_num(v));
        // NaN compares unequal even to itself, so the equality check below would fail for it.
        if (std::isnan(d)) EXPECT_TRUE(std::isnan(as_num(v)));
        else EXPECT_EQ(as_num(v), d);
    }
    // -0.0 == 0.0 holds, so the loop above cannot notice a lost sign; only the sign bit shows it.
    EXPECT_TRUE(std::signbit(as_num(make_num(-0.0))));
}

TEST(Values, NaNWithTaggedPayloadStaysANumber) {
    uint64_t bits = 0xFFFB000000001234ull;  // would read as a str pointer
    double d;
    // Copying the bytes keeps the exact bit pattern, where a cast would convert the integer's
    // numeric value. All exponent bits are set and the mantissa is nonzero, so the double is a
    // NaN.
    memcpy(&d, &bits, sizeof d);
    Value v = make_num(d);
    EXPECT_TRUE(is_num(v));
    EXPECT_TRUE(std::isnan(as_num(v)));
}

TEST(Values, StrKeepsZeroBytesButTextStopsAtTheFirst) {
    Value v = make_str("a\0b", 3);
    EXPECT_EQ(as_str(v)->length, 3);
    // The stored length stays 3, but the terminated view ends before the zero byte, leaving just
    // "a". Rendering follows that view.
    EXPECT_EQ(str_terminated(as_str(v)).size, 1);
    EXPECT_EQ(rendered(v), "a");
    EXPECT_TRUE(value_truthy(v));
    EXPECT_EQ(as_str(make_str("", 0))->length, 0);
}

TEST(Values, ReturnPairIsRecognisedByShape) {
    Value pair = make_list();
    list_append(pair, make_str("__ret__", 7));
    list_append(pair, make_num(5));
    EXPECT_TRUE(is_return_pair(pair));
    EXPECT_TRUE(is_return_pair(make_return_pair(NIL_VALUE)));
    list_append(pair, NIL_VALUE);
    EXPECT_FALSE(is_return_pair(pair));  // three items
    Value cut = make_list();
    // Nine bytes: the seven of the marker, a zero byte and "x". Recognition stops at the zero
    // byte, so the stored length of 9 does not prevent a match.
    list_append(cut, make_str("__ret__\0x", 9));  // the terminated text counts
    list_append(cut, NIL_VALUE);
    EXPECT_TRUE(is_return_pair(cut));
}

TEST(Strings, AppendingInPlaceLeavesEveryPrefixIntact) {
    Value s = make_str("", 0);
    std::string expected;
    Value prefixes[200];
    for (int i = 0; i < 200; i++) {
        // Saved before the append, so prefixes[i] has length i: prefixes[0] is empty and
        // prefixes[3] is "abc".
        prefixes[i] = s;
        char c = static_cast<char>('a' + i % 26);
        s = str_concat(s, &c, 1);
        expected += c;
    }
    EXPECT_EQ(rendered(s), expected);
    for (int i = 0; i < 200; i++) EXPECT_EQ(rendered(prefixes[i]), expected.substr(0, static_cast<size_t>(i)));
    // Two different continuations of the same prefix do not disturb each other.
    Value left = str_concat(prefixes[100], "X", 1);
    // The longer string s already continues this prefix with 'w' (100 % 26 is 22), so neither "X"
    // nor "Y" may overwrite that byte.
    Value right = str_concat(prefixes[100], "Y", 1);
    EXPECT_EQ(rendered(left), expected.substr(0, 100) + "X");
    EXPECT_EQ(rendered(right), expected.substr(0, 100) + "Y");
    EXPECT_EQ(rendered(s), expected);
}

TEST(Containers, ListGrowsFromFourByDoubling) {
    Value l = make_list();
    // Entry i is the capacity after i + 1 appends: the fifth append moves it from 4 to 8, the
    // ninth from 8 to 16.
    const int32_t capacity_after[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t i = 0; i < 9; i++) {
        list_append(l, make_num(i));
        EXPECT_EQ(as_list(l)->capacity, capacity_after[i]) << "after append " << i + 1;
    }
    EXPECT_EQ(rendered(l), "[0, 1, 2, 3, 4, 5, 6, 7, 8]");
}

TEST(Containers, SmallListKeepsItsItemsWhenItOutgrowsItsBlock) {
    Value l = make_list_sized(2);
    for (int32_t i = 0; i < 40; i++) list_append(l, make_num(i));
    ASSERT_EQ(as_list(l)->count, 40);
    for (int32_t i = 0; i < 40; i++) EXPECT_EQ(as_num(as_list(l)->items[i]), i);
}

TEST(Containers, ObjectKeepsFirstPositionOnReplace) {
    Value o = make_obj();
    obj_put_cstr(o, "b", make_num(1));
    obj_put_cstr(o, "a", make_num(2));
    // Keys are case-sensitive, so "A" is a new entry beside "a". The empty string is a valid key
    // too, and renders as nothing before the colon.
    obj_put_cstr(o, "A", make_num(3));
    obj_put_cstr(o, "", make_num(4));
    obj_put_cstr(o, "b", make_num(5));
    EXPECT_EQ(rendered(o), "{b: 5, a: 2, A: 3, : 4}");
    EXPECT_EQ(as_num(obj_get_cstr(o, "A")), 3);
    EXPECT_TRUE(is_nil(obj_get_cstr(o, "missing-never-interned")));
}

TEST(Containers, LargeObjectsAnswerAsLinearSearchWould) {
    Value o = make_obj();
    for (int i = 0; i < 1000; i++) obj_put_cstr(o, ("k" + std::to_string(i)).c_str(), make_num(i));
    // Replaces the even keys only, so k4 ends as -4 while k5 stays 5. The count must stay 1000 and
    // slot i must still hold key i.
    for (int i = 0; i < 1000; i += 2) obj_put_cstr(o, ("k" + std::to_string(i)).c_str(), make_num(-i));
    const Table& t = as_obj(o)->table;
    ASSERT_EQ(t.count, 1000);
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(std::string(t.slots[i].name->text), "k" + std::to_string(i));
        EXPECT_EQ(as_num(obj_get_cstr(o, ("k" + std::to_string(i)).c_str())), i % 2 ? i : -i);
    }
}

TEST(Scopes, DefineGetAndSetFollowTheChain) {
    Env* global = env_new(nullptr);
    Env* call = env_new_call(global);
    env_define(global, name("g"), make_num(1));
    env_define(call, name("p"), make_num(2));
    EXPECT_EQ(as_num(*env_lookup(call, name("g"))), 1);
    EXPECT_EQ(env_lookup(global, name("p")), nullptr);
    env_set(call, name("g"), make_num(10));  // the nearest binding is the global one
    EXPECT_EQ(as_num(*env_lookup(global, name("g"))), 10);
    env_set(call, name("fresh"), make_num(3));  // unbound: defined in the innermost scope
    EXPECT_EQ(env_lookup(global, name("fresh")), nullptr);
    EXPECT_EQ(as_num(*env_lookup(call, name("fresh"))), 3);
    env_define(call, name("p"), make_num(4));  // rebinding keeps one binding
    // The two are "p" and "fresh"; setting "g" changed the global binding and added nothing here.
    EXPECT_EQ(call->table.count, 2);
    env_release_call(call);
}

TEST(Scopes, LargeScopeKeepsOrderBesideItsIndex) {
    Env* env = env_new(nullptr);
    for (int i = 0; i < 300; i++) env_define(env, name(("v" + std::to_string(i)).c_str()), make_num(i));
    // Redefining must find the existing slot: the count stays 300 and v7 keeps position 7 with its
    // new value.
    env_define(env, name("v7"), make_num(-7));
    ASSERT_EQ(env->table.count, 300);
    EXPECT_STREQ(env->table.slots[7].name->text, "v7");
    EXPECT_EQ(as_num(*env_lookup(env, name("v7"))), -7);
    EXPECT_EQ(as_num(*env_lookup(env, name("v299"))), 299);
}

TEST(Scopes, RecycledCallScopeStartsEmpty) {
    Env* global = env_new(nullptr);
    Env* first = env_new_call(global);
    for (int i = 0; i < 20; i++) env_define(first, name(("x" + std::to_string(i)).c_str()), make_num(i));
    env_release_call(first);
    Env* second = env_new_call(global);
    EXPECT_EQ(second->table.count, 0);
    // A zero count alone would not reveal a leftover index entry, so a name from the released
    // scope is looked up as well.
    EXPECT_EQ(env_lookup(second, name("x3")), nullptr);
    env_release_call(second);
}

struct NumberCase {
    double x;
    const char* text;
};
// Whole numbers below 1e15 in magnitude are written in full, and negative zero loses its sign.
// Other finite values get at most six significant digits, so 1234567.5 becomes 1.23457e+06.
const NumberCase NUMBERS[] = {
    {3, "3"},
    {-0.0, "0"},
    {2.5, "2.5"},
    {0.1, "0.1"},
    {1e15 - 1, "999999999999999"},
    {-(1e15 - 1), "-999999999999999"},
    {1e15, "1e+15"},
    {-1e15, "-1e+15"},
    {1234567.5, "1.23457e+06"},
    {1e-7, "1e-07"},
    {INFINITY, "inf"},
    {-INFINITY, "-inf"},
};

TEST(Rendering, NumberRule) {
    for (const NumberCase& c : NUMBERS) EXPECT_EQ(rendered(make_num(c.x)), c.text) << c.x;
}

TEST(Rendering, ContainersAndSelfReference) {
    Value l = make_list();
    list_append(l, make_num(1));
    list_append(l, make_str("a", 1));
    list_append(l, make_list());
    EXPECT_EQ(rendered(l), "[1, a, []]");
    // The list now contains itself. The inner occurrence must render as [...] instead of recursing
    // without end.
    list_append(l, l);
    EXPECT_EQ(rendered(l), "[1, a, [], [...]]");
    Value o = make_obj();
    obj_put_cstr(o, "self", o);
    obj_put_cstr(o, "l", l);
    EXPECT_EQ(rendered(o), "{self: {...}, l: [1, a, [], [...]]}");
    EXPECT_EQ(rendered(l), "[1, a, [], [...]]");  // marks are cleared afterwards
}

TEST(Truthiness, ByKind) {
    EXPECT_FALSE(value_truthy(NIL_VALUE));
    EXPECT_FALSE(value_truthy(FALSE_VALUE));
    EXPECT_FALSE(value_truthy(make_num(0)));
    EXPECT_FALSE(value_truthy(make_num(-0.0)));
    EXPECT_TRUE(value_truthy(make_num(NAN)));
    EXPECT_FALSE(value_truthy(make_str("", 0)));
    EXPECT_FALSE(value_truthy(make_list()));
    // Unlike an empty list or string, an empty object is true.
    EXPECT_TRUE(value_truthy(make_obj()));
}

struct ConversionCase {
    double x;
    int32_t expected;
};
// The fraction is dropped toward zero before the range matters, so 2147483647.9 still gives
// INT32_MAX. INT32_MIN is both a valid result and the answer for NaN, infinities and values out of
// range, so a caller cannot tell these apart from the result alone.
const ConversionCase CONVERSIONS[] = {
    {1.9, 1},          {-1.9, -1},         {2147483647.0, INT32_MAX}, {2147483647.9, INT32_MAX},
    {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN},
    {2147483648.0, INT32_MIN},   // out of range
    {1e10, INT32_MIN},  {NAN, INT32_MIN},   {INFINITY, INT32_MIN}, {-INFINITY, INT32_MIN},
};

TEST(Numbers, Int32Conversion) {
    for (const ConversionCase& c : CONVERSIONS) EXPECT_EQ(num_to_int32(c.x), c.expected) << c.x;
    // The 64-bit conversion follows the same pattern, with INT64_MIN for NaN and for values out of
    // range.
    EXPECT_EQ(num_to_int64(1e300), INT64_MIN);
    EXPECT_EQ(num_to_int64(-2.7), -2);
    EXPECT_EQ(num_to_int64(NAN), INT64_MIN);
}

}  // namespace
