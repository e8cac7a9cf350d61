-- Program switches in Ardour 7, headless: ardour7-lua program_switch.lua CLASS SCENARIO DIR
-- CLASS is "Quillon" or "Quillon (Headless)"; SCENARIO is "two" (three switches in a row),
-- "deactivated" (two switches on a deactivated plug-in) or "export" (switches, then an export).
-- Makes a 48 kHz session with a stereo track in DIR/sess-SCENARIO, sets the controls to 500/30/70
-- and loads the factory programs as Ardour's preset menu does; prints what Ardour shows and when
-- each load returns. A load that never returns is the hang. Not run by CI.
local CLASS, SCENARIO, DIR = arg[1], arg[2], arg[3] or "/tmp"
-- Ardour's "WAV @ session-rate" export preset.
local WAVPRESET = "75969a1c-3133-4694-864b-a1fa50e43348"
AudioEngine:set_backend("None (Dummy)", "", "")
local dir = DIR .. "/sess-" .. SCENARIO
os.execute("rm -rf " .. dir)
local s = create_session(dir, "s", 48000)
assert(s, "no session")
local tl = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local t = tl:front()
local p = ARDOUR.LuaAPI.new_plugin(s, CLASS, ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "no plugin")
assert(t:add_processor_by_index(p, 0, nil, true) == 0)
local pi = p:to_insert()
local plug = pi:plugin(0)
print("plugin:", plug:name())
local function show(tag)
  local v = {}
  for i = 0, 3 do
    local val = ARDOUR.LuaAPI.get_processor_param(p, i, true)
    v[#v + 1] = string.format("%.4g", val)
  end
  print(tag, table.concat(v, " / "))
end
local function wait(n) ARDOUR.LuaAPI.wait_for_process_callback(n, 5000) end
ARDOUR.LuaAPI.set_processor_param(p, 0, 500)
ARDOUR.LuaAPI.set_processor_param(p, 1, 30)
ARDOUR.LuaAPI.set_processor_param(p, 2, 70)
wait(8)
show("before")
local uid = plug:unique_id()
local function load(n)
  local pr = plug:preset_by_uri("VST3-P:" .. uid .. ":000" .. n)
  assert(pr, "no preset " .. n)
  print("load_preset", n, os.date("!%H:%M:%S"))
  local r = plug:load_preset(pr)
  print("  returned", r, os.date("!%H:%M:%S"))
end
if SCENARIO == "two" then
  load(1); wait(100); show("after 1"); load(0); wait(100); show("after 0")
  load(2); wait(100); show("after 2")
elseif SCENARIO == "deactivated" then
  pi:deactivate(); wait(8)
  load(1); wait(20); show("after 1 (deactivated)")
  load(0); wait(20); show("after 0 (deactivated)")
  pi:activate(); wait(20); show("activated")
elseif SCENARIO == "export" then
  load(1); wait(100); show("after 1")
  load(0); wait(20); show("after 0")
  load(2); wait(4); show("after 2")
  local e = s:simple_export()
  e:set_name("out")
  e:set_folder(dir .. "/export")
  e:set_range(0, 48000)
  print("preset", e:set_preset(WAVPRESET))
  print("export start", os.date("!%H:%M:%S"))
  print("export", e:run_export())
  print("export end", os.date("!%H:%M:%S"))
  wait(20)
  show("after export")
end
show("end")
s:save_state("", false, false, false, false, false)
close_session()
print("done")
