#pragma once

// Included by the generated binding only: the bound headers, the conversions the generator
// hooks call, and the glue functions that give scripts the call forms of the binding.

#include <tolua++.h>

#include <string>
#include <type_traits>

#include "app/AESCrypt.h"
#include "app/AppInformation.h"
#include "app/PlatformTool.h"
#include "app/ZrFileLogger.h"
#include "app/ZrFileUtils.h"
#include "app/ZrLogger.h"
#include "engine/EngineArray.h"
#include "engine/EngineAudio.h"
#include "engine/EngineColor.h"
#include "engine/EngineDirector.h"
#include "engine/EngineEaseActions.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineImage.h"
#include "engine/EngineInstantActions.h"
#include "engine/EngineIntervalActions.h"
#include "engine/EngineLabelBMFont.h"
#include "engine/EngineLabelTTF.h"
#include "engine/EngineLayer.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineObject.h"
#include "engine/EngineRenderTexture.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "engine/EngineSprite.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"
#include "engine/EngineTouch.h"
#include "net/CommunicationManager.h"
#include "net/PostCommunicationTask.h"
#include "script/ScriptBindingChecks_private.h"
#include "script/ScriptReferences_private.h"
#include "script/ZrCalLuaFunc.h"
#include "script/ZrLuaHandles.h"
#include "script/ZrLuaIntervalAction.h"

// The generated code names the bound classes without namespaces.
using namespace engine;
using velk::ZrCalLuaFunc;
using velk::ZrFileUtils;
using velk::ZrLuaIntervalAction;

/// The object at lo when it is of the type (or a subclass), null otherwise; def when absent.
void* tolua_tousertype_checked(lua_State* L, int lo, const char* type, void* def);
/// The object at lo, which must be of the type; raises a script error otherwise.
void* tolua_tousertype_required(lua_State* L, int lo, const char* type);

/// What the script collector does with an object it owned: an engine object drops the
/// collector's reference (a parent or a touch track may still hold it), anything else is
/// deleted.
template <typename T>
void zrCollectObject(T* self) {
    if constexpr (std::is_base_of<engine::EngineObject, T>::value) {
        if (self != nullptr) {
            self->release();
        }
    } else {
        delete self;
    }
}

// Numbers of the binding's constants (script names in the package files).
enum {
    zrBindLogDebug = 1,
    zrBindLogInfo = 2,
    zrBindLogWarning = 3,
    zrBindLogError = 4,
    zrBindArchiveAutoDetectType = -1,
    zrBindArchiveTextType = 1,
    zrBindArchiveBinaryType = 2,
    zrBindArchiveXmlType = 3,
};

// --- Globals -----------------------------------------------------------------------------------
/// The device identifier from the host ("android_pid" when it has none).
std::string zrBindGetCFUUID();

// --- Glue of the system's classes --------------------------------------------------------------
std::string zrBindGetSignature(AppInformation* self, const std::string& payload,
                               const std::string& key);
void zrBindLoggerDebug(ZrLogger* self, const char* text);
void zrBindLoggerInfo(ZrLogger* self, const char* text);
void zrBindLoggerWarning(ZrLogger* self, const char* text);
void zrBindLoggerError(ZrLogger* self, const char* text);
void zrBindLoggerEmit(ZrLogger* self, int level, const char* text);
void zrBindFileLoggerSetFileName(ZrFileLogger* self, const char* name);
/// Takes the object off the script collector's list, so that it is not deleted twice.
void zrBindTakeFromCollector(lua_State* L, void* object);
/// What delete does before the object goes: takes it from the collector, and makes the script
/// value of self (at index 1) dead, so that later calls fail with the binding's error.
void zrBindForgetDeleted(lua_State* L, void* object);
/// Hands the task to the manager, which owns it from then on: a task the script collector
/// owned is taken off its list, so it is not deleted twice.
void zrBindManagerAddTask(CommunicationManager* self, CommunicationTask* task, lua_State* L);

// --- Glue of the engine's classes --------------------------------------------------------------
/// retain, release and autorelease from scripts: see script/ScriptReferences_private.h.
void zrBindObjectRetain(EngineObject* self);
void zrBindObjectRelease(EngineObject* self, lua_State* L);
EngineObject* zrBindObjectAutorelease(EngineObject* self, lua_State* L);
/// Called by the binding on every object a script makes with new.
template <class T>
void zrBindNoteScriptCreated(T* object) {
    if constexpr (std::is_base_of_v<EngineObject, T>) {
        noteScriptCreated(object);
    }
}

/// Whether the object at p, seen as a From, is in truth a To (a class derived from From).
using ZrCastCheck = bool (*)(void* p);
template <class From, class To>
bool zrIsA(void* p) {
    return dynamic_cast<To*>(static_cast<From*>(p)) != nullptr;
}
/// The check for a cast from From down to To; null when From has no run-time type to ask.
template <class From, class To>
ZrCastCheck zrCastCheckOf() {
    if constexpr (std::is_polymorphic_v<From>) {
        return &zrIsA<From, To>;
    } else {
        return nullptr;
    }
}
/// Records how to check a cast from one bound type down to another.
void zrRegisterCastCheck(const char* from, const char* to, ZrCastCheck check);
/// Generated with the binding: registers the checks of every bound class and its bases.
void zrBindingRegisterCastChecks();

EnginePoint zrBindRectGetOrigin(EngineRect* self);
EngineSize zrBindRectGetSize(EngineRect* self);
void zrBindNodeSetAnchorPoint(EngineNode* self, float x, float y);
void zrBindNodeSetContentSize(EngineNode* self, float width, float height);
bool zrBindNodeGetIsTouchEnable(EngineNode* self);
void zrBindNodeSetIsTouchEnable(EngineNode* self, bool enable);
bool zrBindNodeGetIsTouchChildren(EngineNode* self);
void zrBindNodeSetIsTouchChildren(EngineNode* self, bool enable);
/// Script timers keep their function as a registry handler until they are unscheduled; 0
/// (nothing scheduled) for a value that is not a function.
unsigned int zrBindScheduleScriptFunc(EngineScheduler* self, ZR_LUA_HANDLER handler, float interval,
                                      bool paused);
void zrBindUnscheduleScriptEntry(EngineScheduler* self, unsigned int entryId);
EngineColor3B zrBindColor3BCreate(unsigned char r, unsigned char g, unsigned char b);
EngineColor4B zrBindColor4BCreate(unsigned char r, unsigned char g, unsigned char b,
                                  unsigned char a);
/// The pixel at (x, y) of the image, rows top-down; all zero outside it.
EngineColor4B zrBindImageGetPixel(EngineImage* self, int x, int y);
/// The render texture's pixels as an autoreleased image; null when nothing can be read.
EngineImage* zrBindRenderTextureNewImage(EngineRenderTexture* self);
EngineMoveBy* zrBindMoveByCreate(float duration, float x, float y);
EngineMoveTo* zrBindMoveToCreate(float duration, float x, float y);
EnginePlace* zrBindPlaceCreate(float x, float y);
