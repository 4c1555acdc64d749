// The page's start: its named entry points put on the window, where the
// other scripts call them (a script that replaces ShowHistory replaces every
// redraw of a day), the shell's entries (shell_entries.js) and the handle of
// the benchmark and the tests (page_handle.js); once the page has loaded,
// the scroll area, the loading chain and every listener.
/* global SimpleBar, ErrorHandlerRegister */
import { ChatBar, SetChatBar } from "./page_data.js";
import { HistoryHandler, LocationsHandler, StartLoading, TranslateHandler } from "./loading.js";
import { ShowHistory } from "./redraw.js";
import { RememberViewSoon } from "./address_memory.js";
import { StatusClicked, WatchStatusHeight } from "./status_line.js";
import { DrawStripSoon, HideStripTip, StripClicked, StripHovered } from "./strip.js";
import { view } from "./view.js";
import { BackToMessages, LeaveScene, LeaveAcrossDays, OpenKind, SetLists, ShowMessages, ShowView } from "./view_change.js";
import { KindOpen } from "./kind_panels.js";
import { WireCast } from "./cast_view.js";
import { WireCharacter } from "./character_view.js";
import { WireScenes } from "./scenes_view.js";
import { WireSearchBox } from "./search_box.js";
import { WireJumps } from "./jumps.js";
import { WireReadingMode } from "./reading_mode.js";
import { SetPlanOpen, WirePlan } from "./plan_view.js";
import { KeyPressed } from "./keys.js";
import { WireReaderMenu } from "./reader_menu.js";
import { WireCopy } from "./copy.js";
import { page_handle } from "./page_handle.js";
import { shell_entries } from "./shell_entries.js";
import { SetGrounds, WireAppearance } from "./appearance.js";
import { WireNotice } from "./reader_notice.js";
import { WireBookmarks } from "./bookmarks.js";
import { WireBookmarksView } from "./bookmarks_view.js";

Object.assign(window, {
    TranslateHandler, LocationsHandler, HistoryHandler, ShowHistory,
    velmora_shell: shell_entries,
    velmora_page: page_handle,
});
// Before the first frame, which may come before the load.
SetGrounds();

function WireDayControls() {
    document.getElementById("day_buttons").addEventListener("click", function (event) {
        if (!event.target.classList.contains("deck_button")) return;
        view.day = event.target.getAttribute("data-day");
        LeaveAcrossDays();
        ShowView();
    });
    document.getElementById("location").addEventListener("change", function () {
        SetLists(this.value, view.player);
        ShowMessages();
    });
    document.getElementById("player").addEventListener("change", function () {
        view.player = this.value;
        ShowMessages();
    });
    document.getElementById("all_days").addEventListener("click", function () {
        LeaveScene();
        view.all_days = true;
        view.anchor = null;
        ShowMessages();
    });
}

// The cast's control opens who's who, and takes the reader back from it;
// the control beside the player list opens the chosen player's page.
function WireWhosWho() {
    WireCast();
    WireCharacter();
    document.getElementById("cast_control").addEventListener("click", function (event) {
        event.preventDefault();
        if (KindOpen()) BackToMessages();
        else OpenKind("cast", 0);
    });
    document.getElementById("player_about").addEventListener("click", function () {
        OpenKind("character", Number(view.player));
    });
}

function WirePanel() {
    const scroller = ChatBar().getScrollElement();
    scroller.addEventListener("scroll", RememberViewSoon, { passive: true });
    scroller.addEventListener("scroll", DrawStripSoon, { passive: true });
    window.addEventListener("resize", DrawStripSoon);
    document.getElementById("history_status").addEventListener("click", StatusClicked);
    WatchStatusHeight();
    const canvas = document.getElementById("history_strip");
    canvas.addEventListener("mousemove", StripHovered);
    canvas.addEventListener("mouseleave", HideStripTip);
    canvas.addEventListener("click", StripClicked);
}

window.addEventListener("load", function () {
    StartLoading();
    // The panel is one region, the element that scrolls and takes the
    // focus: the library's own, named as the panel was.
    const panel = document.getElementById("history_chat");
    SetChatBar(new SimpleBar(panel, { ariaLabel: panel.getAttribute("aria-label") }));
    panel.removeAttribute("role");
    panel.removeAttribute("aria-label");
    // The library's watch for elements that ask for a scroll area of their
    // own is not needed here, and it would touch every block that a redraw
    // adds, which then stays in memory until the garbage collector runs
    // instead of being freed as soon as it leaves the panel.
    SimpleBar.removeObserver();
    ErrorHandlerRegister();
    WireDayControls();
    WirePanel();
    WireSearchBox();
    WireJumps();
    WireReadingMode();
    // A place chosen on the plan narrows the view as the location list
    // does, and the panel comes back to show it.
    WirePlan(function (location) {
        SetPlanOpen(false);
        SetLists(String(location), view.player);
        ShowMessages();
    });
    WireWhosWho();
    WireScenes();
    WireReaderMenu();
    WireCopy();
    WireNotice();
    WireBookmarks();
    WireBookmarksView();
    WireAppearance();
    document.addEventListener("keydown", KeyPressed);
});
