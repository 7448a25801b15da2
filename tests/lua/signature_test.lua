-- AppInformation:getSignature, steered by the value map.

local info = AppInformation:getInstance()

local function reset()
    for _, name in ipairs({ "s_k_", "_render_type", "s_m_", "_render_method", "s_p_",
                            "_render_script", "render_function", "signature", "other" }) do
        info:setValue(name, "")
    end
end

test("method 1 is the MD5 of payload and key, lower case", function()
    reset()
    info:setValue("s_m_", "1")
    expectEq(info:getSignature("pay", "key"), PlatformTool:md5sum("paykey"))
    expectEq(info:getSignature("", ""), "d41d8cd98f00b204e9800998ecf8427e")
    expectEq(info:getValue("s_p_"), "", "the digest path writes nothing")
end)

test("key overrides: s_k_, then the entry named by _render_type", function()
    reset()
    info:setValue("s_m_", "1")
    info:setValue("s_k_", "K1")
    expectEq(info:getSignature("p", "arg"), PlatformTool:md5sum("pK1"))
    info:setValue("_render_type", "other")
    info:setValue("other", "K2")
    expectEq(info:getSignature("p", "arg"), PlatformTool:md5sum("pK2"))
    info:setValue("other", "")
    expectEq(info:getSignature("p", "arg"), PlatformTool:md5sum("pK1"), "an empty named entry does not override")
end)

test("the method is read from leading digits, and _render_method can override it", function()
    local cases = {
        { s_m_ = "1abc", digest = true },
        { s_m_ = "abc", digest = false },
        { s_m_ = "01", digest = true },
        { s_m_ = "0", digest = false },
        { s_m_ = "", digest = false },
        { s_m_ = "0", other = "1", digest = true },
        { s_m_ = "1", other = "2", digest = false },
    }
    for _, case in ipairs(cases) do
        reset()
        info:setValue("signature", "from-script")
        info:setValue("s_m_", case.s_m_)
        if case.other then
            info:setValue("_render_method", "other")
            info:setValue("other", case.other)
        end
        local expected = case.digest and PlatformTool:md5sum("pk") or "from-script"
        expectEq(info:getSignature("p", "k"), expected, "s_m_ " .. case.s_m_ .. " other " .. tostring(case.other))
    end
end)

test("the script path runs _render_script with the payload in s_p_", function()
    reset()
    info:setValue("s_m_", "0")
    info:setValue("_render_script",
        "local i = AppInformation:getInstance() i:setValue('signature', 'sig:' .. i:getValue('s_p_'))")
    expectEq(info:getSignature("data", "k"), "sig:data")
    expectEq(info:getValue("s_p_"), "data")
end)

test("without _render_script the global named by render_function gets the payload", function()
    reset()
    info:setValue("s_m_", "0")
    function signIt(payload) AppInformation:getInstance():setValue("signature", payload:upper()) return 0 end
    info:setValue("render_function", "signIt")
    expectEq(info:getSignature("abc", "k"), "ABC")
    signIt = nil
end)

test("a script that sets nothing returns the previous signature", function()
    reset()
    info:setValue("s_m_", "0")
    info:setValue("signature", "earlier")
    info:setValue("_render_script", "local x = 1")
    expectEq(info:getSignature("p", "k"), "earlier")
    info:setValue("_render_script", "error('sign failed')")
    expectEq(info:getSignature("p", "k"), "earlier")
    expectEq(reportedErrors[#reportedErrors].functionName, "executeString")
end)

test("no script and no function name: nothing runs, signature is returned", function()
    reset()
    info:setValue("s_m_", "0")
    info:setValue("signature", "kept")
    expectEq(info:getSignature("p", "k"), "kept")
    expectEq(#reportedErrors, 0)
end)
