/*
 * Opens the tolua++ binding for a Lua state, replaces tolua.cast by a checked one, and supplies
 * C++ functions for bound calls that need more than a plain member call. Two maps persist between
 * calls: the cast checks, filled by zrRegisterCastCheck and read by the cast, and the script
 * timers, which tie a scheduler entry to the Lua handler to be removed with it. The functions for
 * deleted or handed-over objects keep tolua++'s tables in step, so that Lua neither deletes what
 * it no longer owns nor finds a dead object by its address.
 */
#include "script/ScriptBinding.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "app/AESCrypt.h"
#include "app/ZrJavaHost.h"
#include "engine/EngineLog.h"
#include "engine/EngineScriptEngineManager.h"
#include "script/AppInformationSignature.h"
#include "script/ScriptBindingGlue_private.h"

TOLUA_API int tolua_ZrBinding_open(lua_State* tolua_S);

namespace {

// Cast checks by (from, to) bound type names.
std::map<std::pair<std::string, std::string>, ZrCastCheck>& castChecks() {
    // Created at the first call and never deleted, so the map can be used from static initializers
    // and during exit.
    static auto* checks = new std::map<std::pair<std::string, std::string>, ZrCastCheck>();
    return *checks;
}

int refuseCast(lua_State* L, const std::string& message) {
    engine::engineLog("ScriptHost: tolua.cast: %s", message.c_str());
    lua_pushnil(L);
    lua_pushstring(L, message.c_str());
    return 2;
}

// tolua.cast(object, "Type"), checked against what the object really is: the same type or a
// base of it as tolua++ knows it, or a derived class the object's run-time type confirms.
// Any other cast returns nil and the reason.
int checkedCast(lua_State* L) {
    const char* to = lua_tostring(L, 2);
    if (to == nullptr) {
        return refuseCast(L, "the type to cast to must be a string");
    }
    // tolua_tousertype reads a pointer out of the userdata's block, which a light userdata does
    // not have, so that is refused first.
    if (!lua_isuserdata(L, 1) || lua_islightuserdata(L, 1)) {
        return refuseCast(L, std::string("a ") + luaL_typename(L, 1) + " is no bound object");
    }
    void* object = tolua_tousertype(L, 1, nullptr);
    if (object == nullptr) {
        lua_pushnil(L);  // a dead object casts to nothing
        return 1;
    }
    luaL_getmetatable(L, to);
    bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known) {
        return refuseCast(L, std::string("no bound type '") + to + "'");
    }
    // tolua_typename also pushes the name on the stack, so it is copied before the pop.
    const std::string from = tolua_typename(L, 1);
    lua_pop(L, 1);
    tolua_Error err;
    bool ok = tolua_isusertype(L, 1, to, 0, &err) != 0;
    if (!ok) {
        // Reached when tolua++ does not know the target as the object's type or a base of it. The
        // pair must match exactly: a check registered from A to C does not serve an object bound
        // as B.
        auto it = castChecks().find({from, to});
        ok = it != castChecks().end() && it->second != nullptr && it->second(object);
    }
    if (!ok) {
        return refuseCast(L, "the " + from + " is not a " + to);
    }
    tolua_pushusertype(L, object, to);
    return 1;
}

}  // namespace

// A second check for the same pair replaces the first, and a null one refuses the cast.
void zrRegisterCastCheck(const char* from, const char* to, ZrCastCheck check) {
    castChecks()[{from, to}] = check;
}

// tolua.cast is replaced after the binding is opened, so that opening cannot put another function
// over it. Without a tolua table nothing is replaced.
void zrOpenScriptBinding(lua_State* L) {
    tolua_ZrBinding_open(L);
    zrBindingRegisterCastChecks();
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, checkedCast);
        lua_setfield(L, -2, "cast");
    }
    lua_pop(L, 1);
}

// --- Conversions -------------------------------------------------------------------------------

void* tolua_tousertype_checked(lua_State* L, int lo, const char* type, void* def) {
    // Only a missing argument gives def: with two arguments, index 3 returns def, while nil or a
    // wrong type at index 2 returns null.
    if (lua_gettop(L) < std::abs(lo)) {
        return def;
    }
    tolua_Error err;
    if (!lua_isuserdata(L, lo) || lua_islightuserdata(L, lo) ||
        !tolua_isusertype(L, lo, type, 0, &err)) {
        return nullptr;
    }
    return tolua_tousertype(L, lo, nullptr);
}

// Missing, mistyped and deleted objects all arrive as null and raise the same error. It names
// Lua's basic type, so a bound object of another class reads as "userdata".
void* tolua_tousertype_required(lua_State* L, int lo, const char* type) {
    void* value = tolua_tousertype_checked(L, lo, type, nullptr);
    if (value == nullptr) {
        luaL_error(L, "argument #%d is '%s'; '%s' expected.", lo, luaL_typename(L, lo), type);
    }
    return value;
}

// --- Globals -----------------------------------------------------------------------------------

std::string zrBindGetCFUUID() {
    return ZrJavaHost::instance().getUUID();
}

// --- System classes ----------------------------------------------------------------------------

std::string zrBindGetSignature(AppInformation* self, const std::string& payload,
                               const std::string& key) {
    return appInformationGetSignature(self, payload, key);
}

void zrBindLoggerEmit(ZrLogger* self, int level, const char* text) {
    self->emit(level, text != nullptr ? text : "");
}
void zrBindLoggerDebug(ZrLogger* self, const char* text) {
    zrBindLoggerEmit(self, 1, text);
}
void zrBindLoggerInfo(ZrLogger* self, const char* text) {
    zrBindLoggerEmit(self, 2, text);
}
void zrBindLoggerWarning(ZrLogger* self, const char* text) {
    zrBindLoggerEmit(self, 3, text);
}
void zrBindLoggerError(ZrLogger* self, const char* text) {
    zrBindLoggerEmit(self, 4, text);
}

void zrBindFileLoggerSetFileName(ZrFileLogger* self, const char* name) {
    self->setFileName(name != nullptr ? name : "");
}

// Drops the object's entry from the table on top of the stack; false when that is no table.
static bool forgetInTableOnTop(lua_State* L, void* object) {
    if (!lua_istable(L, -1)) {
        return false;
    }
    // The address as a light userdata is the key, and storing nil removes the entry. The table
    // stays on the stack for the caller to pop.
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    return true;
}

// tolua_gc lists the addresses Lua deletes when their userdata is collected; once taken out, the
// object belongs to C++. An address that is not listed changes nothing.
void zrBindTakeFromCollector(lua_State* L, void* object) {
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    forgetInTableOnTop(L, object);
    lua_pop(L, 1);
}

// Expects the object's userdata at stack index 1. The address serves only as a key and is not read
// through.
void zrBindForgetDeleted(lua_State* L, void* object) {
    zrBindTakeFromCollector(L, object);
    // The value cache of the class family (tolua++'s global one when it has none) forgets the
    // address, which a new object may reuse.
    bool forgotten = false;
    if (lua_getmetatable(L, 1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        forgotten = forgetInTableOnTop(L, object);
        lua_pop(L, 2);
    }
    if (!forgotten) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
        forgetInTableOnTop(L, object);
        lua_pop(L, 1);
    }
    // Userdata still held by scripts then yields null, which checkedCast turns into nil and
    // tolua_tousertype_required into an error. A light userdata is left out because its value is
    // the address itself, and the write would land in the deleted object.
    if (lua_isuserdata(L, 1) && !lua_islightuserdata(L, 1)) {
        *static_cast<void**>(lua_touserdata(L, 1)) = nullptr;
    }
}

void zrBindManagerAddTask(CommunicationManager* self, CommunicationTask* task, lua_State* L) {
    if (task == nullptr) {
        return;
    }
    // Taken from the collector before the manager gets it, or Lua could delete a task the manager
    // still holds.
    zrBindTakeFromCollector(L, task);
    self->addTask(task);
}

// --- Engine classes ----------------------------------------------------------------------------

void zrBindObjectRetain(EngineObject* self) {
    scriptRetain(self);
}
void zrBindObjectRelease(EngineObject* self, lua_State* L) {
    scriptRelease(L, self);
}
EngineObject* zrBindObjectAutorelease(EngineObject* self, lua_State* L) {
    return scriptAutorelease(L, self);
}

EnginePoint zrBindRectGetOrigin(EngineRect* self) {
    return self->origin;
}
EngineSize zrBindRectGetSize(EngineRect* self) {
    return self->size;
}

void zrBindNodeSetAnchorPoint(EngineNode* self, float x, float y) {
    self->setAnchorPoint(EnginePoint(x, y));
}
void zrBindNodeSetContentSize(EngineNode* self, float width, float height) {
    self->setContentSize(EngineSize(width, height));
}
bool zrBindNodeGetIsTouchEnable(EngineNode* self) {
    return self->isTouchEnable;
}
void zrBindNodeSetIsTouchEnable(EngineNode* self, bool enable) {
    self->isTouchEnable = enable;
}
bool zrBindNodeGetIsTouchChildren(EngineNode* self) {
    return self->isTouchChildren;
}
void zrBindNodeSetIsTouchChildren(EngineNode* self, bool enable) {
    self->isTouchChildren = enable;
}

namespace {
// Script timers by scheduler and entry id, with the registry handler each one holds.
std::map<std::pair<EngineScheduler*, unsigned int>, int>& scriptTimers() {
    static auto* timers = new std::map<std::pair<EngineScheduler*, unsigned int>, int>();
    return *timers;
}
}  // namespace

// A handler of 0 schedules nothing and returns 0. Otherwise the handler is remembered, because
// unscheduling is given only the entry id.
unsigned int zrBindScheduleScriptFunc(EngineScheduler* self, ZR_LUA_HANDLER handler, float interval,
                                      bool paused) {
    if (handler == 0) {
        return 0;
    }
    unsigned int entry = self->scheduleScriptFunc(handler, interval, paused);
    scriptTimers()[{self, entry}] = handler;
    return entry;
}

// The timer is stopped before its handler is removed, so the scheduler has no entry left that
// would call it. A second call for the same entry finds nothing in the map and removes no handler.
void zrBindUnscheduleScriptEntry(EngineScheduler* self, unsigned int entryId) {
    self->unscheduleScriptEntry(entryId);
    auto it = scriptTimers().find({self, entryId});
    if (it == scriptTimers().end()) {
        return;
    }
    int handler = it->second;
    scriptTimers().erase(it);
    if (EngineScriptEngineProtocol* script =
            EngineScriptEngineManager::sharedManager()->getScriptEngine()) {
        script->removeLuaHandler(handler);
    }
}

EngineColor3B zrBindColor3BCreate(unsigned char r, unsigned char g, unsigned char b) {
    EngineColor3B color;
    color.r = r;
    color.g = g;
    color.b = b;
    return color;
}

EngineColor4B zrBindColor4BCreate(unsigned char r, unsigned char g, unsigned char b,
                                  unsigned char a) {
    EngineColor4B color;
    color.r = r;
    color.g = g;
    color.b = b;
    color.a = a;
    return color;
}

// Points outside the image give transparent black instead of a read beyond the data. Pixels are
// taken as 4 bytes each, in rows without padding: with width 10, x = 3 and y = 2 start at byte (20
// + 3) * 4 = 92.
EngineColor4B zrBindImageGetPixel(EngineImage* self, int x, int y) {
    if (x < 0 || y < 0 || x >= self->getWidth() || y >= self->getHeight()) {
        return EngineColor4B{0, 0, 0, 0};
    }
    const uint8_t* p = self->getData() + (static_cast<std::size_t>(y) * self->getWidth() + x) * 4;
    return EngineColor4B{p[0], p[1], p[2], p[3]};
}

EngineImage* zrBindRenderTextureNewImage(EngineRenderTexture* self) {
    EngineImage* image = self->newImage();
    if (image != nullptr) {
        // The pool now does the release, so a script that keeps the image has to retain it.
        image->autorelease();
    }
    return image;
}

EngineMoveBy* zrBindMoveByCreate(float duration, float x, float y) {
    return EngineMoveBy::create(duration, EnginePoint(x, y));
}
EngineMoveTo* zrBindMoveToCreate(float duration, float x, float y) {
    return EngineMoveTo::create(duration, EnginePoint(x, y));
}
EnginePlace* zrBindPlaceCreate(float x, float y) {
    return EnginePlace::create(EnginePoint(x, y));
}
