// File-system natives: whole-file reading, writing and appending, existence
// and directory tests, status records, listing, creation, deletion and
// absolute paths. Three of them raise script errors; the rest answer failure
// through their result. Paths are a str's text up to its first zero byte.
#include <cstdint>

#include "builtins/builtin.h"
#include "driver/interp.h"
#include "platform/platform.h"
#include "runtime/container.h"
#include "runtime/error.h"
#include "runtime/memory.h"

namespace {


// A str holds fewer than 2^31 bytes, so no longer file can be read.
constexpr int64_t MAX_READ = INT32_MAX;

// Every byte of the file, zero bytes included: `len` is the file's size,
// while rendering still stops at the first zero byte.
Value builtin_sys_read_file(Value* args, int32_t) {
    if (!is_str(args[0])) return empty_str();
    CString path(as_str(args[0]));
    int64_t length = 0;
    char* text = platform_read_file(path.c_str(), MAX_READ, &length);
    if (!text) script_raise("__sys_read_file: cannot open file");
    Value result = make_str(text, static_cast<int32_t>(length));
    heap_free(text);
    return result;
}

Value builtin_file_exists(Value* args, int32_t count) {
    if (count < 1 || !is_str(args[0])) return FALSE_VALUE;
    CString path(as_str(args[0]));
    PlatformStat st;
    return make_bool(platform_stat(path.c_str(), &st));
}

// Writing and appending both write every stored byte of the data and fail
// on an open, a short write or a close that fails.
bool write_str_file(Value path_value, Value data_value, bool append) {
    CString path(as_str(path_value));
    const Str* data = as_str(data_value);
    return platform_write_file(path.c_str(), data->text, static_cast<size_t>(data->length), append);
}

Value builtin_sys_write_file(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1])) return NIL_VALUE;
    if (!write_str_file(args[0], args[1], false)) script_raise("__sys_write_file: failed");
    return NIL_VALUE;
}

Value builtin_sys_append_file(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1])) return NIL_VALUE;
    if (!write_str_file(args[0], args[1], true)) script_raise("__sys_append_file: failed");
    return NIL_VALUE;
}

void append_entry_name(const char* name, void* list) { list_append(*static_cast<Value*>(list), make_str_cstr(name)); }

Value builtin_sys_read_dir(Value* args, int32_t) {
    Value names = make_list();
    if (!is_str(args[0])) return names;
    CString path(as_str(args[0]));
    platform_list_dir(path.c_str(), append_entry_name, &names);
    return names;
}

Value builtin_sys_stat(Value* args, int32_t) {
    if (!is_str(args[0])) return NIL_VALUE;
    CString path(as_str(args[0]));
    PlatformStat st;
    if (!platform_stat(path.c_str(), &st)) return NIL_VALUE;
    Value record = make_obj();
    obj_put_cstr(record, "size", make_num(static_cast<double>(st.size)));
    obj_put_cstr(record, "mtime", make_num(static_cast<double>(st.mtime)));
    obj_put_cstr(record, "is_dir", make_bool(st.is_dir));
    return record;
}

Value builtin_sys_is_dir(Value* args, int32_t) {
    if (!is_str(args[0])) return FALSE_VALUE;
    CString path(as_str(args[0]));
    PlatformStat st;
    return make_bool(platform_stat(path.c_str(), &st) && st.is_dir);
}

Value builtin_sys_mkdir(Value* args, int32_t) {
    if (is_str(args[0])) {
        CString path(as_str(args[0]));
        platform_mkdir(path.c_str());
    }
    return NIL_VALUE;
}

Value builtin_sys_remove(Value* args, int32_t) {
    if (is_str(args[0])) {
        CString path(as_str(args[0]));
        platform_remove(path.c_str());
    }
    return NIL_VALUE;
}

// nil when the absolute form cannot be made: the working directory is
// unknown or the result needs more than 4095 bytes.
Value builtin_sys_realpath(Value* args, int32_t) {
    if (!is_str(args[0])) return NIL_VALUE;
    CString path(as_str(args[0]));
    char absolute[PATH_BUFFER_SIZE];
    if (!platform_absolute_path(path.c_str(), absolute, sizeof absolute)) return NIL_VALUE;
    return make_str_cstr(absolute);
}

const BuiltinEntry ENTRIES[] = {
    {"__sys_read_file", COUNT_EXACTLY, 1, builtin_sys_read_file},
    {"__io_file_exists", COUNT_ANY, 0, builtin_file_exists},
    {"__sys_file_exists", COUNT_ANY, 0, builtin_file_exists},
    {"__sys_write_file", COUNT_EXACTLY, 2, builtin_sys_write_file},
    {"__sys_append_file", COUNT_EXACTLY, 2, builtin_sys_append_file},
    {"__sys_read_dir", COUNT_EXACTLY, 1, builtin_sys_read_dir},
    {"__sys_stat", COUNT_EXACTLY, 1, builtin_sys_stat},
    {"__sys_is_dir", COUNT_EXACTLY, 1, builtin_sys_is_dir},
    {"__sys_mkdir", COUNT_EXACTLY, 1, builtin_sys_mkdir},
    {"__sys_remove", COUNT_EXACTLY, 1, builtin_sys_remove},
    {"__sys_realpath", COUNT_EXACTLY, 1, builtin_sys_realpath},
};

}  // namespace

const BuiltinFamily FILE_BUILTINS = BUILTIN_FAMILY(ENTRIES);
