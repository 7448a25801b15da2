-- Generator hooks for tolua++5.1 (run with -L before the package is read).

-- Handle parameters (see src/script/ZrLuaHandles.h): checked and converted by our readers.
-- They are plain ints in native code, but stay user types here so that an overload check
-- rejects nil for them.
local handle_types = {
    ZR_LUA_FUNCTION = { is = 'tolua_is_zr_lua_function', to = 'tolua_zr_lua_function' },
    ZR_LUA_FUNCTION_TARGET = { is = 'tolua_is_zr_lua_function_target',
                               to = 'tolua_zr_lua_function_target' },
    ZR_LUA_EVENT = { is = 'tolua_is_zr_lua_event', to = 'tolua_zr_lua_event' },
    ZR_LUA_HANDLER = { is = 'tolua_is_zr_lua_handler', to = 'tolua_zr_lua_handler' },
}
for name, f in pairs(handle_types) do
    _is_functions[name] = f.is
    _to_functions[name] = f.to
end

-- Engine objects reach scripts through the object records.
_base_push_functions['EngineObject'] = 'tolua_push_zr_object'

-- Object parameters are converted with a type check even in the release form: an object of
-- another class becomes null (as a non-object does) instead of being reinterpreted, and a value
-- parameter (EnginePoint, a reference) that is missing or of another type raises instead of
-- being dereferenced as null.
local builddeclaration = classDeclaration.builddeclaration
function classDeclaration:builddeclaration(narg, cplusplus)
    local h = handle_types[self.type]
    if h and self.ptr == '' and self.dim == '' then
        local def = self.def ~= '' and self.def or '0'
        return ' ' .. self.type .. ' ' .. self.name .. ' = ((' .. self.type .. ') ' .. h.to ..
               '(tolua_S,' .. narg .. ',' .. def .. '));'
    end
    if self.dim == '' and not isbasic(self.type) and self.type ~= 'void' then
        local t = self.type
        if self.ptr == '*' then
            local def = self.def ~= '' and self.def or '0'
            return ' ' .. self.mod .. t .. '* ' .. self.name .. ' = ((' .. self.mod .. t ..
                   '*) tolua_tousertype_checked(tolua_S,' .. narg .. ',"' .. t .. '",' .. def ..
                   '));'
        elseif (self.ptr == '&' or self.ptr == '') and self.def == '' then
            if self.ptr == '&' then
                return ' ' .. self.mod .. t .. '* ' .. self.name .. ' = ((' .. self.mod .. t ..
                       '*) tolua_tousertype_required(tolua_S,' .. narg .. ',"' .. t .. '"));'
            end
            return ' ' .. self.mod .. t .. ' ' .. self.name .. ' = *((' .. self.mod .. t ..
                   '*) tolua_tousertype_required(tolua_S,' .. narg .. ',"' .. t .. '"));'
        end
    end
    return builddeclaration(self, narg, cplusplus)
end

-- Argument checks refuse what tolua++'s own let through: nil or a missing value for a string
-- or an object parameter without a default (a parameter declared `= NULL` or `= ""` takes nil
-- as its default). Numbers, booleans, value types and handles keep tolua++'s checks, and so do
-- variables (nil clears an object variable).
local outchecktype = classDeclaration.outchecktype
function classDeclaration:outchecktype(narg)
    if self.dim == '' and self.def == '' and getmetatable(self) ~= classVariable then
        local t = isbasic(self.type)
        if t == 'string' or t == 'cppstring' then
            return '!zrBindIsString(tolua_S,' .. narg .. ',&tolua_err)'
        elseif not t and self.ptr == '*' and not handle_types[self.type] then
            return '!zrBindIsObject(tolua_S,' .. narg .. ',"' .. self.type .. '",&tolua_err)'
        end
    end
    return outchecktype(self, narg)
end

-- A const reference parameter is input only: tolua++ would hand it back as an extra result
-- (so `cjson.decode(PlatformTool:doAction(m))` saw two arguments). Only writable references
-- are returned.
local retvalue = classDeclaration.retvalue
function classDeclaration:retvalue()
    if self.ret == '&' and string.find(self.type, '^const%s') then
        return 0
    end
    return retvalue(self)
end

-- A call on a dead object (null pointer) must fail with the binding's error before any argument
-- is converted, and whether or not the binding is built in release form: the self checks move
-- out of the release conditionals.
local real_write = write
local chunks = {}
-- (tolua++ rewrites vararg functions of this file to fill a table named arg.)
function write(...)
    if type(arg[1]) == 'userdata' then
        return real_write(unpack(arg, 1, arg.n))
    end
    for i = 1, arg.n do
        chunks[#chunks + 1] = arg[i]
    end
end

-- Moves every self check out of its release conditional to just after self is read, before
-- any argument is converted: a call on a dead object then fails before handles are registered
-- or native strings are made.
local function keep_self_checks(text)
    local out = {}
    local self_line = nil
    local lines = {}
    for line in string.gmatch(text, '([^\n]*)\n') do
        lines[#lines + 1] = line
    end
    local i = 1
    local is_check = function(line)
        return line ~= nil and string.find(line, "^%s*if %(!self%) tolua_error%(tolua_S,\"invalid 'self'") ~= nil
    end
    while i <= #lines do
        local line = lines[i]
        if string.find(line, '^%s*[%w_:<>, ]+%*%s*self = ') then
            -- A self of another class is no self at all.
            local class = string.match(line, '^%s*[%w_:<>, ]+%*%s*self = %(([%w_:<>, ]+)%*%)%s*tolua_tousertype%(tolua_S,1,0%);')
            if class then
                line = string.gsub(line, 'tolua_tousertype%(tolua_S,1,0%)',
                                   'tolua_tousertype_checked(tolua_S,1,"' .. class .. '",0)')
            end
            out[#out + 1] = line
            self_line = #out
            i = i + 1
        elseif line == '#ifndef TOLUA_RELEASE' and is_check(lines[i + 1]) and
               lines[i + 2] == '#endif' and self_line then
            table.insert(out, self_line + 1, lines[i + 1])
            self_line = nil
            i = i + 3
        elseif line == '#ifndef TOLUA_RELEASE' and lines[i + 1] ~= nil and
               string.find(lines[i + 1], '^%s*tolua_Error tolua_err;%s*$') and
               is_check(lines[i + 2]) and self_line then
            table.insert(out, self_line + 1, lines[i + 2])
            self_line = nil
            out[#out + 1] = line
            out[#out + 1] = lines[i + 1]
            i = i + 3
        else
            out[#out + 1] = line
            i = i + 1
        end
    end
    local tail = string.match(text, '([^\n]*)$') or ''
    return table.concat(out, '\n') .. '\n' .. tail
end

-- Variable setters read the new value with the same checks as parameters: an object of another
-- class stored into an object pointer becomes null, and a value (a struct variable) of another
-- type raises instead of being dereferenced as null. Setters read the value at index 2.
local function check_setter_values(text)
    local function type_name(t)
        return (string.gsub(t, '^const%s+', ''))
    end
    text = string.gsub(text, '= %*%(%(([%w_:<>, ]-)%*%)%s*tolua_tousertype%(tolua_S,2,0%)%)',
                       function(t)
                           return '= *((' .. t .. '*) tolua_tousertype_required(tolua_S,2,"' ..
                                  type_name(t) .. '"))'
                       end)
    text = string.gsub(text, '= %(%(([%w_:<>, ]-)%*%)%s*tolua_tousertype%(tolua_S,2,0%)%)',
                       function(t)
                           return '= ((' .. t .. '*) tolua_tousertype_checked(tolua_S,2,"' ..
                                  type_name(t) .. '",0))'
                       end)
    return text
end

-- A failed check names the function as scripts call it ("Class:name") and counts arguments
-- after self or the class table; a missing or nil string reads as its default, never as null,
-- and native strings cross both ways with their length, zero bytes included.
local function argument_errors(text)
    text = string.gsub(text, 'tolua_tocppstring%(', 'zrBindToCppString(')
    text = string.gsub(text, 'tolua_pushcppstring%(tolua_S,%(const char%*%)([^;]-)%);',
                       'zrBindPushCppString(tolua_S,%1);')
    return (string.gsub(text, 'static int ([%w_]+)%(lua_State%* tolua_S%)\n(%b{})',
        function(cname, body)
            local variable = string.match(body, "invalid 'self' in accessing variable '([^']*)'")
            local owner = string.match(body, '\n%s*([%w_:]+)%*%s*self = ') or ''
            if not variable then
                -- A class variable has no self: its setter is named after class and variable.
                owner, variable = string.match(cname, '^tolua_set_(%w+)_([%w_]+)$')
            end
            if variable and string.find(body, '#vinvalid type in variable assignment.', 1, true) then
                owner = string.gsub(owner, '^.*::', '')
                return 'static int ' .. cname .. '(lua_State* tolua_S)\n' ..
                       string.gsub(body, 'tolua_error%(tolua_S,"#vinvalid type in variable assignment%.",&tolua_err%);',
                                   'zrBindValueError(tolua_S,"' .. owner .. '.' .. variable .. '",&tolua_err);')
            end
            local name = string.match(body, 'tolua_error%(tolua_S,"#ferror in function \'([^\']*)\'%.",&tolua_err%);')
            if not name then
                return nil
            end
            local class = string.match(body, 'tolua_isuser[a-z]+%(tolua_S,1,"([^"]+)",0,&tolua_err%)')
            local self_args = class and 1 or 0
            local qualified = name
            if class then
                class = string.gsub(class, '^const%s+', '')
                qualified = name == '.call' and class or (class .. ':' .. name)
            end
            local is_local = string.find(cname, '_local$') ~= nil
            local base = string.match(cname, '^(.-)%d%d_local$') or string.match(cname, '^(.-)%d%d$')
            if class and is_local then
                qualified = class .. ':new_local'
            end
            local overloaded = (base and string.find(text, base .. '01%(', 1, false)) and 1 or 0
            if overloaded == 0 then
                -- A single form takes any value for a handle: the handle conversion decides
                -- (nil and non-functions have their meanings there).
                body = string.gsub(body, '%(tolua_isvaluenil%(tolua_S,%d+,&tolua_err%) || !tolua_is_zr_lua_[%w_]+%(tolua_S,%d+,"[%w_]+",%d,&tolua_err%)%) ||\n%s*', '')
            end
            body = string.gsub(body, 'tolua_error%(tolua_S,"#ferror in function \'[^\']*\'%.",&tolua_err%);',
                               'zrBindArgumentError(tolua_S,"' .. qualified .. '",' .. self_args ..
                               ',' .. overloaded .. ',&tolua_err);')
            return 'static int ' .. cname .. '(lua_State* tolua_S)\n' .. body
        end))
end

-- The collector's end of an object it owned: an engine object only loses the collector's
-- reference, since a parent, an action or a touch track may hold it still.
local function collect_by_release(text)
    return (string.gsub(text, '(static int tolua_collect_[%w_]+ %(lua_State%* tolua_S%)\n{\n[^\n]*\n)\tMtolua_delete%(self%);',
                        '%1\tzrCollectObject(self);'))
end

-- delete on an object the collector owns (made with new_local or the call form) takes it off
-- the collector's list first, or the collector deletes it a second time; and the script value
-- dies with the object, so a later call fails instead of reaching freed memory.
local function delete_once(text)
    return (string.gsub(text, '(static int tolua_[%w_]+_delete00%(lua_State%* tolua_S%)\n%b{})',
        function(body)
            return (string.gsub(body, '\n(%s*)Mtolua_delete%(self%);',
                                '\n%1zrBindForgetDeleted(tolua_S,self);\n%1Mtolua_delete(self);'))
        end))
end

-- An object a script makes with new (not new_local) starts with one reference that is the
-- script's own: it may give that one back with release.
local function note_script_created(text)
    return (string.gsub(text, 'static int ([%w_]+)%(lua_State%* tolua_S%)\n(%b{})',
        function(name, body)
            if not string.find(name, '_new%d%d$') then
                return nil
            end
            body = string.gsub(body, '(\n(%s*)[%w_:]+%* tolua_ret = [^\n]-Mtolua_new%b();)',
                               '%1\n%2zrBindNoteScriptCreated(tolua_ret);')
            return 'static int ' .. name .. '(lua_State* tolua_S)\n' .. body
        end))
end

-- tolua.cast checks every cast down the class tree against the object's run-time type: one
-- check for each bound class and each of its bound bases.
local function cast_checks(text)
    local bases = {}
    local classes = {}
    for name, base in string.gmatch(text, 'tolua_cclass%(tolua_S,"[^"]*","([^"]*)","([^"]*)"') do
        if bases[name] == nil then
            classes[#classes + 1] = name
        end
        bases[name] = base
    end
    table.sort(classes)
    local out = { '\nvoid zrBindingRegisterCastChecks()\n{\n' }
    for _, class in ipairs(classes) do
        local base = bases[class]
        local seen = {}
        while base ~= nil and base ~= '' and bases[base] ~= nil and not seen[base] do
            seen[base] = true
            out[#out + 1] = ' zrRegisterCastCheck("' .. base .. '","' .. class ..
                            '",zrCastCheckOf<' .. base .. ',' .. class .. '>());\n'
            base = bases[base]
        end
    end
    out[#out + 1] = '}\n'
    return text .. table.concat(out)
end

local previous_post_output_hook = post_output_hook
function post_output_hook(package)
    if previous_post_output_hook then
        previous_post_output_hook(package)
    end
    local text = check_setter_values(keep_self_checks(table.concat(chunks)))
    text = cast_checks(note_script_created(collect_by_release(delete_once(argument_errors(text)))))
    chunks = {}
    real_write(text)
end
