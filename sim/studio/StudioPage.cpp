/*
 * Holds the studio's web page as one string: markup, styles and the script that runs it. Data goes
 * round in a loop. A control sends its edit by POST to an "/api/" path, and what the page displays
 * comes back as "state" events on "/events", whose JSON show() spreads over the controls,
 * findings, files and pictures. Preference rows and picture frames are built at once from lists in
 * the script, whereas metric rows wait for the first state, which brings their keys. Each address
 * carries the token taken from the page's own query.
 */
#include "sim/studio/StudioPage.h"

namespace sim::studio {

// sendMetric() keeps one request in flight for each family and key. If 10 is being sent while the
// slider passes 11 and 12, the loop finds 12 waiting when the reply comes, sends it, and skips 11.
// As long as an entry is in `sending`, show() leaves that slider and number alone, so an older
// state cannot pull them back under the user's hand. A focused control is likewise not
// overwritten: this holds for sliders, numbers and the preferences other than switches. A body
// given to post() moves the parameters into the address, because the upload's body is the file
// itself.
const std::string& studioPage()
{
    // Built on the first call and kept; C++ makes that first construction happen once even with
    // several threads. In a raw string backslashes and quotes stand as they are, and only a
    // closing parenthesis followed by page and a quote ends it, so the script must not contain
    // that sequence. The script's picture names have to match the table in StudioPictures.cpp, as
    // show() looks up each one in the state by name. metricRange() tests for "Size" first: such a
    // key runs from 0 to 1600 on the iPad and from 0 to 800 on the iPhone.
    static const std::string page = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Tessaline theme studio</title>
<style>
body { font: 13px/1.4 "DejaVu Sans", sans-serif; margin: 0; background: #1d1f24; color: #e4e6eb; }
header { padding: 8px 16px; background: #2a2d34; display: flex; gap: 16px; align-items: baseline; flex-wrap: wrap; }
header h1 { font-size: 16px; margin: 0; }
#status { color: #9aa3b5; }
#status.busy { color: #f0c060; }
main { display: flex; gap: 16px; padding: 12px 16px; align-items: flex-start; }
#pictures { display: grid; grid-template-columns: repeat(3, auto); gap: 10px; flex: none; }
figure { margin: 0; text-align: center; }
figure img { height: 340px; background: #000; border: 1px solid #444; display: block; }
figure figcaption { color: #9aa3b5; }
figure .failure { color: #ff7b72; max-width: 260px; }
#side { flex: 1; min-width: 360px; display: flex; flex-direction: column; gap: 12px; }
section { background: #2a2d34; border-radius: 6px; padding: 8px 10px; }
section h2 { font-size: 13px; margin: 0 0 6px; color: #c8ccd6; }
table { border-collapse: collapse; width: 100%; }
td, th { padding: 1px 4px; text-align: left; white-space: nowrap; }
input[type=range] { width: 130px; vertical-align: middle; }
input[type=number] { width: 64px; background: #1d1f24; color: inherit; border: 1px solid #555; }
select { background: #1d1f24; color: inherit; border: 1px solid #555; }
#check li.error { color: #ff7b72; }
#check li.warning { color: #f0c060; }
#check ul { margin: 0; padding-left: 18px; }
#drop { border: 1px dashed #666; padding: 6px; margin-top: 6px; color: #9aa3b5; }
#drop.over { border-color: #f0c060; }
#message { color: #ff7b72; }
#files img { height: 48px; max-width: 96px; object-fit: contain; background: repeating-conic-gradient(#555 0 25%, #333 0 50%) 0 0 / 12px 12px; }
#files img.missing { visibility: hidden; }
</style>
</head>
<body>
<header>
<h1>Theme studio: <span id="theme"></span></h1>
<span id="folder"></span>
<label><input type="checkbox" id="guides"> fit guides</label>
<span id="status">starting</span>
<span id="message"></span>
</header>
<main>
<div id="pictures"></div>
<div id="side">
<section id="check"><h2>Check</h2><ul id="findings"></ul></section>
<section><h2>Files</h2><table id="files"></table></section>
<section><h2>Artwork</h2>
<select id="artwork"></select>
<div id="drop">Drop a PNG or JPEG here, or <input type="file" id="upload" accept="image/png,image/jpeg"></div>
</section>
<section><h2>Metrics.plist</h2><table id="metrics"><tr><th></th><th>iPhone</th><th>iPad</th></tr></table></section>
<section><h2>Lock screen preferences</h2><table id="lockPreferences"></table></section>
<section><h2>Music preferences</h2><table id="musicPreferences"></table></section>
</div>
</main>
<script>
"use strict";
const token = new URLSearchParams(location.search).get("token") || "";
const address = (path, parameters = {}) => path + "?" + new URLSearchParams({ token, ...parameters });
const pictures = [
    ["iphone-lockscreen", "568-point phone, lock screen"],
    ["iphone-480-lockscreen", "480-point phone, lock screen"],
    ["ipad-lockscreen", "pad, lock screen"],
    ["iphone-music", "568-point phone, Music"],
    ["iphone-480-music", "480-point phone, Music"],
    ["ipad-music", "pad, Music"],
];
const families = ["iPhone", "iPad"];
// The reach of each slider, in points; the number beside it takes any value.
function metricRange(key, family) {
    const pad = family === "iPad" ? 2 : 1;
    if (/Size/.test(key)) return [0, 800 * pad];
    if (/Offset/.test(key)) return [-200, 200];
    return [-500 * pad, 500 * pad];
}
const modes = [["0", "dark blur"], ["1", "light blur"], ["2", "unchanged"]];
const lockPreferences = [
    ["ArtworkBG", "artwork backdrop", "switch"],
    ["colourFromArtwork", "colours from the artwork", "switch"],
    ["LSBackgroundMode", "backdrop mode", "mode"],
    ["NoBlur", "no blur", "switch"],
    ["LSPrimaryCol", "fixed primary colour", "colour"],
    ["LSSecondaryCol", "fixed secondary colour", "colour"],
    ["HideControls", "hide the controls", "switch"],
    ["manualOffsetX", "manual offset x", "number"],
    ["manualOffsetY", "manual offset y", "number"],
    ["controlsOffset", "controls offset", "number"],
];
const musicPreferences = [
    ["MusicArtworkBG", "artwork backdrop", "switch"],
    ["MusicColourFromArtwork", "colours from the artwork", "switch"],
    ["MusicBackgroundMode", "backdrop mode", "mode"],
    ["MusicTintColour", "tint colour", "colour"],
];

function element(tag, properties = {}, ...children) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
}
function say(text) { document.getElementById("message").textContent = text; }

async function post(path, parameters, body) {
    const response = await fetch(address(path, body ? parameters : {}), {
        method: "POST",
        body: body || new URLSearchParams(parameters),
    });
    say(response.ok ? "" : await response.text());
}

// Slider moves come in faster than pictures can follow: one edit in flight
// at a time, and the last value wins.
const sending = {};
function sendMetric(family, key, value) {
    const name = family + "/" + key;
    const queued = sending[name];
    sending[name] = value;
    if (queued !== undefined) return;
    (async () => {
        while (sending[name] !== undefined) {
            const next = sending[name];
            await post("/api/metric", { family, key, value: next });
            if (sending[name] === next) delete sending[name];
        }
    })();
}

for (const [name, caption] of pictures) {
    const picture = element("img", { id: "picture-" + name, alt: caption });
    picture.dataset.version = "0";
    picture.addEventListener("load", () => { picture.dataset.loadedVersion = picture.dataset.version; });
    document.getElementById("pictures").append(
        element("figure", {}, picture, element("figcaption", {}, caption), element("div", { className: "failure", id: "failure-" + name })));
}

let metricsMade = false;
function makeMetrics(keys) {
    const table = document.getElementById("metrics");
    for (const key of keys) {
        const row = element("tr", {}, element("td", {}, key));
        for (const family of families) {
            const [least, most] = metricRange(key, family);
            const slider = element("input", { type: "range", min: least, max: most, step: 1, id: "metric-" + family + "-" + key });
            const number = element("input", { type: "number", step: "any", id: "metric-" + family + "-" + key + "-number" });
            slider.addEventListener("input", () => { number.value = slider.value; sendMetric(family, key, slider.value); });
            number.addEventListener("change", () => { slider.value = number.value; sendMetric(family, key, number.value); });
            row.append(element("td", {}, slider, number));
        }
        table.append(row);
    }
    metricsMade = true;
}

function makePreferences(tableId, rows) {
    const table = document.getElementById(tableId);
    for (const [key, label, kind] of rows) {
        let control;
        const send = value => post("/api/preference", { key, value });
        if (kind === "switch") {
            control = element("input", { type: "checkbox" });
            control.addEventListener("change", () => send(control.checked ? "true" : ""));
        } else if (kind === "mode") {
            control = element("select");
            for (const [value, text] of modes) control.append(element("option", { value }, text));
            control.addEventListener("change", () => send(control.value));
        } else if (kind === "colour") {
            const use = element("input", { type: "checkbox", id: "preference-" + key + "-use" });
            const colour = element("input", { type: "color", value: "#ffffff" });
            const changed = () => send(use.checked ? colour.value.toUpperCase() : "");
            use.addEventListener("change", changed);
            colour.addEventListener("change", () => { use.checked = true; changed(); });
            control = element("span", {}, use, colour);
            control.update = value => { use.checked = value !== undefined; if (value) colour.value = value.slice(0, 7).toLowerCase(); };
        } else {
            control = element("input", { type: "number", step: "any" });
            control.addEventListener("change", () => send(control.value));
        }
        control.id = "preference-" + key;
        table.append(element("tr", {}, element("td", {}, label), element("td", {}, control)));
    }
}
makePreferences("lockPreferences", lockPreferences);
makePreferences("musicPreferences", musicPreferences);

function showPreferences(values) {
    for (const [key, , kind] of lockPreferences.concat(musicPreferences)) {
        const control = document.getElementById("preference-" + key);
        if (control.contains(document.activeElement) && kind !== "switch") continue;
        const value = values[key];
        if (kind === "switch") control.checked = value !== undefined && /^(true|yes|1)$/i.test(value);
        else if (kind === "colour") control.update(value);
        else control.value = value === undefined ? (kind === "mode" ? "0" : "") : value;
    }
}

function showArtwork(state) {
    const choice = document.getElementById("artwork");
    const names = state.demoArtworks.concat(state.demoArtworks.includes(state.artwork) ? [] : [state.artwork]);
    if (choice.options.length !== names.length || [...choice.options].some((option, index) => option.value !== names[index])) {
        choice.replaceChildren(...names.map(name => element("option", { value: name }, name)));
    }
    choice.value = state.artwork;
}
document.getElementById("artwork").addEventListener("change", event => post("/api/artwork", { name: event.target.value }));

function upload(file) {
    if (file) post("/api/upload", {}, file);
}
document.getElementById("upload").addEventListener("change", event => upload(event.target.files[0]));
const drop = document.getElementById("drop");
document.addEventListener("dragover", event => { event.preventDefault(); drop.classList.add("over"); });
document.addEventListener("dragleave", () => drop.classList.remove("over"));
document.addEventListener("drop", event => {
    event.preventDefault();
    drop.classList.remove("over");
    upload(event.dataTransfer.files[0]);
});

// The theme's own images as the folder holds them now.
let folderShown = 0;
function showFiles(state) {
    if (state.folderVersion === folderShown) return;
    folderShown = state.folderVersion;
    const images = state.themeFiles.filter(name => name.endsWith(".png"));
    const rows = families.map(family => element("tr", {}, element("td", {}, family), ...images.map(name => {
        const image = element("img", { alt: family + "/" + name, title: family + "/" + name });
        image.addEventListener("error", () => image.classList.add("missing"));
        image.src = address("/theme/" + family + "/" + name, { v: state.folderVersion });
        return element("td", {}, image);
    })));
    document.getElementById("files").replaceChildren(element("tr", {}, element("td"), ...images.map(name => element("th", {}, name))), ...rows);
}

function show(state) {
    showFiles(state);
    document.getElementById("theme").textContent = state.theme;
    document.getElementById("folder").textContent = state.folder;
    if (!metricsMade) makeMetrics(state.metricKeys);
    for (const family of families) {
        const values = state.metrics[family];
        for (const key of state.metricKeys) {
            const slider = document.getElementById("metric-" + family + "-" + key);
            const number = document.getElementById("metric-" + family + "-" + key + "-number");
            const unreadable = values.unreadable !== undefined;
            slider.disabled = number.disabled = unreadable;
            slider.title = number.title = unreadable ? "Metrics.plist cannot be read: " + values.unreadable : "";
            if (unreadable || sending[family + "/" + key] !== undefined) continue;
            if (document.activeElement !== slider) slider.value = values[key];
            if (document.activeElement !== number) number.value = values[key];
        }
    }
    showPreferences(state.preferences);
    document.getElementById("guides").checked = state.guides;
    showArtwork(state);
    const findings = document.getElementById("findings");
    findings.replaceChildren(...(state.check.length ? state.check : ["no findings"]).map(line =>
        element("li", { className: line.startsWith("error:") ? "error" : line.startsWith("warning:") ? "warning" : "" }, line)));
    for (const [name] of pictures) {
        const picture = document.getElementById("picture-" + name);
        const shown = state.pictures[name];
        document.getElementById("failure-" + name).textContent = shown.failure;
        if (shown.version > 0 && String(shown.version) !== picture.dataset.version) {
            picture.dataset.version = String(shown.version);
            picture.src = address("/picture/" + name + ".png", { v: shown.version });
        }
    }
    const status = document.getElementById("status");
    const busy = state.rendered < state.requested;
    status.textContent = busy ? "rendering" : "up to date";
    status.className = busy ? "busy" : "";
}

const guides = document.getElementById("guides");
guides.addEventListener("change", () => post("/api/guides", { on: String(guides.checked) }));
const events = new EventSource(address("/events"));
events.addEventListener("state", event => show(JSON.parse(event.data)));
events.addEventListener("error", () => { document.getElementById("status").textContent = "the studio is not answering"; });
</script>
</body>
</html>
)page";
    // The reference stays valid until the program's static objects are destroyed, and each caller
    // gets the same text: theme, folder and values arrive later with the state. Versions decide
    // what the page loads again. A picture is fetched only when its version is above 0 and differs
    // from the one last requested, and the theme's images only when folderVersion changes. The
    // version is also part of the address, so a new one makes the browser fetch the image instead
    // of reusing the old. A colour preference longer than "#rrggbb" is cut to seven characters,
    // the form a colour input accepts.
    return page;
}

}
