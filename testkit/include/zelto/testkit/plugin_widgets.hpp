#pragma once
// Widget plugins the tests build from C (see plugin_c_build in plugin_wat.hpp).

namespace zelto::test {

// Draws a 200 × 100 white card: a button at (20, 30), 80 × 40, green before the first click and red
// after it, and the count as a label beside it. The state keeps the count.
inline constexpr const char* kClickCounterC = R"(
#define IMPORT(n) __attribute__((import_module("zelto"), import_name(n)))
IMPORT("reply_read") int zelto_reply_read(char*, int);
IMPORT("widget_render") int zelto_widget_render(const char*, int);

static char input[16384];
static char out[4096];
static int at;

static void put(const char* s) { while (*s) out[at++] = *s++; }
static void put_number(int v) {
    char digits[12];
    int n = 0;
    do { digits[n++] = (char)('0' + v % 10); v /= 10; } while (v);
    while (n) out[at++] = digits[--n];
}
static int find(const char* hay, int n, const char* needle) {
    int m = 0;
    while (needle[m]) ++m;
    for (int i = 0; i + m <= n; ++i) {
        int j = 0;
        while (j < m && hay[i + j] == needle[j]) ++j;
        if (j == m) return i + m;
    }
    return -1;
}

__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int n = zelto_reply_read(input, sizeof input);
    int count = 0;
    int s = find(input, n, "\"state\":{\"n\":");
    if (s >= 0) while (input[s] >= '0' && input[s] <= '9') count = count * 10 + (input[s++] - '0');
    if (find(input, n, "\"target\":\"add\"") >= 0) ++count;
    at = 0;
    put("{\"state\":{\"n\":"); put_number(count);
    put("},\"root\":{\"type\":\"frame\",\"name\":\"Clicker\",\"width\":200,\"height\":100,\"fill\":\"#FFFFFF\",\"children\":[");
    put("{\"type\":\"rectangle\",\"name\":\"Button\",\"target\":\"add\",\"x\":20,\"y\":30,\"width\":80,\"height\":40,\"radius\":6,\"fill\":\"");
    put(count ? "#CC0000" : "#00CC00");
    put("\"},{\"type\":\"text\",\"name\":\"Count\",\"x\":130,\"y\":36,\"size\":24,\"bold\":true,\"color\":\"#222222\",\"text\":\"");
    put_number(count);
    put("\"}]}}");
    return zelto_widget_render(out, at);
}
)";

}  // namespace zelto::test
