-- Writes the script reference of one binding package to standard output, as Markdown. Run by
-- scripts/update-binding-reference through the binding generator itself, so the reference
-- reads the packages exactly as the binding does:
--   tolua++5.1 -L scripts/binding_reference.lua -o /dev/null bindings/app.pkg

-- C++ types as scripts see them.
local handle_names = {
    ZR_LUA_FUNCTION = 'function',
    ZR_LUA_FUNCTION_TARGET = 'target',
    ZR_LUA_EVENT = 'any value',
    ZR_LUA_HANDLER = 'function',
}
local numbers = {
    int = true, ['unsigned int'] = true, unsigned = true, long = true, ['unsigned long'] = true,
    float = true, double = true, ['unsigned char'] = true, short = true, ['unsigned short'] = true,
    lua_Number = true, size_t = true,
}

local function script_type(t, ptr)
    t = string.gsub(t, '^const%s+', '')
    t = string.gsub(t, '^velk::', '')
    t = string.gsub(t, '^engine::', '')
    if handle_names[t] then
        return handle_names[t]
    elseif numbers[t] or (t == 'char' and ptr ~= '*') then
        return 'number'
    elseif t == 'bool' then
        return 'boolean'
    elseif t == 'std::string' or (t == 'char' and ptr == '*') or t == 'char*' then
        return 'string'
    end
    return t
end

local function kind_of(item)
    local mt = getmetatable(item)
    if mt == classClass then
        return 'class'
    elseif mt == classFunction then
        return 'function'
    elseif mt == classVariable then
        return 'variable'
    elseif mt == classEnumerate then
        return 'enum'
    end
end

local function is_state(arg)
    return string.gsub(arg.type, '^const%s+', '') == 'lua_State'
end

local function parameters(fn)
    local out = {}
    for i = 1, #fn.args do
        local a = fn.args[i]
        if a.type ~= 'void' and not is_state(a) then
            local text = a.name .. ': ' .. script_type(a.type, a.ptr)
            if a.def ~= '' then
                local def = a.def
                if def == 'NULL' then
                    def = 'nil'
                end
                text = '[' .. text .. ' = ' .. def .. ']'
            end
            out[#out + 1] = text
        end
    end
    return table.concat(out, ', ')
end

local function results(fn)
    local out = {}
    if fn.type ~= '' and fn.type ~= 'void' then
        out[#out + 1] = script_type(fn.type, fn.ptr)
    end
    -- Writable reference and pointer parameters of plain types come back as extra results.
    for i = 1, #fn.args do
        local a = fn.args[i]
        if a.ret and a.ret ~= '' and not string.find(a.type, '^const%s') and isbasic(a.type) then
            out[#out + 1] = script_type(a.type, '') .. ' (' .. a.name .. ')'
        end
    end
    if #out == 0 then
        return '—'
    end
    return table.concat(out, ', ')
end

-- The comment lines just above a declaration in the package file, by class and script name:
-- what the package says of a function or a variable beyond its signature.
local notes = {}
local function read_notes(path)
    local file = io.open(path, 'r')
    if not file then
        return
    end
    local class, pending = '', {}
    for line in file:lines() do
        local comment = string.match(line, '^%s*//%s?(.*)$')
        local opened = string.match(line, '^%s*class%s+([%w_]+)')
        if comment and not string.find(line, '^// #') then
            pending[#pending + 1] = comment
        elseif opened then
            class, pending = opened, {}
        else
            local name = string.match(line, '@%s*([%w_]+)') or string.match(line, '([%w_]+)%s*%(') or
                         string.match(line, '([%w_]+)%s*;%s*$')
            if name and #pending > 0 then
                local key = class .. '.' .. name
                notes[key] = notes[key] or table.concat(pending, ' ')
            end
            pending = {}
        end
    end
    file:close()
end

local function note_of(class, name)
    return notes[class .. '.' .. name] or ''
end

local function is_static(fn)
    return string.find(fn.mod or '', 'static') ~= nil
end

local function write_class(class)
    local functions, variables = {}, {}
    local constructible, deletable = false, false
    for i = 1, #class do
        local item = class[i]
        local kind = kind_of(item)
        if kind == 'function' then
            if item.name == 'new' then
                constructible = true
                functions[#functions + 1] = item
            elseif item.name == 'delete' then
                deletable = true
            else
                functions[#functions + 1] = item
            end
        elseif kind == 'variable' then
            variables[#variables + 1] = item
        elseif kind == 'enum' then
            for j = 1, #item.lnames do
                variables[#variables + 1] = { lname = item.lnames[j], type = 'int', ptr = '',
                                              constant = true }
            end
        end
    end
    local base = class.base ~= '' and (' : `' .. class.base .. '`') or ''
    io.write('### `', class.lname, '`', base, '\n\n')
    local life = {}
    -- (tolua++ rewrites three dots before a closing parenthesis in this file.)
    local any = '(' .. string.rep('.', 3) .. ')'
    if constructible then
        life[#life + 1] = '`' .. class.lname .. ':new' .. any .. '` (yours to delete), `' ..
                          class.lname .. ':new_local' .. any .. '` and `' .. class.lname .. any ..
                          '` (collected)'
    end
    if deletable then
        life[#life + 1] = '`obj:delete()`'
    end
    if #life > 0 then
        io.write('Made by ', table.concat(life, '; '), '.\n\n')
    end
    if #functions > 0 then
        io.write('| Call | Results | Notes |\n|---|---|---|\n')
        local noted = {}
        for _, fn in ipairs(functions) do
            local call
            if fn.name == 'new' then
                call = class.lname .. '(' .. parameters(fn) .. ')'
            elseif is_static(fn) then
                call = class.lname .. ':' .. fn.lname .. '(' .. parameters(fn) .. ')'
            else
                call = 'obj:' .. fn.lname .. '(' .. parameters(fn) .. ')'
            end
            local result = fn.name == 'new' and class.lname or results(fn)
            -- Forms of one name share their note: it is shown once.
            local note = noted[fn.lname] and '' or note_of(class.name, fn.lname)
            noted[fn.lname] = true
            io.write('| `', call, '` | ', result, ' | ', note, ' |\n')
        end
        io.write('\n')
    end
    if #variables > 0 then
        local parts = {}
        for _, v in ipairs(variables) do
            local mark = ''
            if v.constant or string.find(v.type, '^const%s') or string.find(v.mod or '', 'tolua_readonly') then
                mark = ', read-only'
            end
            local owner = (v.constant or string.find(v.mod or '', 'static')) and class.lname or 'obj'
            parts[#parts + 1] = '`' .. owner .. '.' .. v.lname .. '` (' .. script_type(v.type, v.ptr) .. mark .. ')'
        end
        io.write('Variables: ', table.concat(parts, ', '), '.\n\n')
    end
end

function pre_output_hook(package)
    read_notes(flags.f)
    local globals, constants = {}, {}
    for i = 1, #package do
        local item = package[i]
        local kind = kind_of(item)
        if kind == 'function' then
            globals[#globals + 1] = item
        elseif kind == 'enum' then
            for j = 1, #item.lnames do
                constants[#constants + 1] = item.lnames[j]
            end
        end
    end
    if #globals > 0 then
        io.write('### Global functions\n\n| Call | Results |\n|---|---|\n')
        for _, fn in ipairs(globals) do
            io.write('| `', fn.lname, '(', parameters(fn), ')` | ', results(fn), ' |\n')
        end
        io.write('\n')
    end
    if #constants > 0 then
        io.write('### Constants\n\n', '`', table.concat(constants, '`, `'), '` (numbers; read `_G` for the values: `print(ZR_LOG_ERROR)`).\n\n')
    end
    for i = 1, #package do
        if kind_of(package[i]) == 'class' then
            write_class(package[i])
        end
    end
end
