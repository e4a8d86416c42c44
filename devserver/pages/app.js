// The development server's stand-in for the conferencing server's web
// application. The route and its values come from the address fragment
// ("#/conferences?token=...&lang=..."), the program is reached through the
// "qtWebObj" bridge of Qt's web channel.
(function () {
  "use strict";
  var bridge = null;
  var route = { name: "", arg: "", params: new URLSearchParams("") };

  function parseRoute() {
    var hash = location.hash || "#/conferences";
    var q = hash.indexOf("?");
    var path = hash.substring(2, q < 0 ? hash.length : q);
    var slash = path.indexOf("/");
    route = {
      name: slash < 0 ? path : path.substring(0, slash),
      arg: slash < 0 ? "" : decodeURIComponent(path.substring(slash + 1)),
      params: new URLSearchParams(q < 0 ? "" : hash.substring(q + 1))
    };
  }

  function el(tag, attrs, children) {
    var e = document.createElement(tag);
    Object.keys(attrs || {}).forEach(function (k) {
      if (k === "text") e.textContent = attrs[k];
      else if (k === "onclick") e.addEventListener("click", attrs[k]);
      else e.setAttribute(k, attrs[k]);
    });
    (children || []).forEach(function (c) { e.appendChild(c); });
    return e;
  }

  function log(text) { if (bridge) bridge.webLog(text); }
  function status(text) { document.getElementById("status").textContent = text; }
  function world() { return window.DEMO_WORLD || { meetings: [], contacts: [] }; }
  // The program names a meeting by its number or, as host, by the conference id
  // the engine gave it ("conf-" and the number).
  function findMeeting(id) {
    var number = id.indexOf("conf-") === 0 ? id.substring(5) : id;
    return world().meetings.filter(function (m) { return m.number === number; })[0];
  }

  function conferences(main) {
    main.appendChild(el("h2", { text: "My meetings" }));
    main.appendChild(el("div", { "class": "toolbar" }, [
      el("button", { id: "instant", text: "Start an instant meeting", onclick: function () {
        bridge.oneKeyJoin(JSON.stringify({ numericId: "" })); status("Starting an instant meeting"); } }),
      el("button", { id: "reserve", "class": "secondary", text: "Schedule", onclick: function () {
        bridge.go2Reservation(location.origin + location.pathname + "#/schedule"); } })
    ]));
    world().meetings.forEach(function (m) {
      main.appendChild(el("div", { "class": "card", id: "meeting-" + m.number }, [
        el("div", {}, [el("div", { "class": "name", text: m.name }),
                       el("div", { "class": "muted", text: m.number + "  " + m.time + (m.host ? "  (host)" : "") })]),
        el("div", {}, [
          el("button", { "class": "secondary", text: "Quick join", onclick: function () {
            bridge.oneKeyJoin(JSON.stringify({ numericId: m.number })); status("Joining " + m.number); } }),
          el("button", { text: "Join", onclick: function () {
            bridge.joinConf(m.number, m.password); status("Joining " + m.number); } })
        ])
      ]));
    });
  }

  function contacts(main) {
    main.appendChild(el("h2", { text: "Contacts" }));
    world().contacts.forEach(function (c) {
      main.appendChild(el("div", { "class": "card", id: "contact-" + c.userId }, [
        el("div", {}, [el("div", { "class": "name" }, [el("span", { "class": "dot" + (c.online ? " on" : "") }),
                                                      document.createTextNode(c.displayName)]),
                       el("div", { "class": "muted", text: c.dept + (c.online ? "" : "  (offline)") })]),
        el("button", { text: "Call", onclick: function () {
          bridge.p2pCall(JSON.stringify({ userId: c.userId, displayName: c.displayName,
                                          imageUrl: location.origin + "/files/peer.jpg" }));
          status("Calling " + c.displayName); } })
      ]));
    });
  }

  function meetingOfRoute() {
    var id = route.params.get("confId") || route.params.get("numericId") || "";
    return findMeeting(id) || { number: id, name: id ? "Meeting " + id : "No meeting", sites: [] };
  }

  function attendees(main) {
    var m = meetingOfRoute();
    main.appendChild(el("h2", { text: "Attendees of " + m.name }));
    if (m.sites.length)
      main.appendChild(el("p", { "class": "muted", id: "attendee-count", text: (m.sites.length + 1) + " in the meeting: you and " +
                                 m.sites.length + (m.sites.length === 1 ? " site" : " sites") }));
    m.sites.forEach(function (s) {
      // The button tells what a click does next: "Mute", then "Unmute".
      var muted = false;
      var button = el("button", { "class": "secondary", text: "Mute" });
      button.addEventListener("click", function () {
        muted = !muted;
        button.textContent = muted ? "Unmute" : "Mute";
        log((muted ? "mute " : "unmute ") + s);
        status(s + (muted ? " muted" : " unmuted"));
      });
      main.appendChild(el("div", { "class": "card" }, [el("span", { text: s }), button]));
    });
    if (!m.sites.length) main.appendChild(el("p", { "class": "muted", text: "Nobody has joined yet." }));
  }

  function invite(main) {
    var m = meetingOfRoute();
    main.appendChild(el("h2", { text: "Invite to " + m.name }));
    var text = "Join the meeting \"" + m.name + "\", number " + m.number + ".";
    main.appendChild(el("p", { id: "invitation", text: text }));
    main.appendChild(el("button", { text: "Send by e-mail", onclick: function () {
      bridge.sendEmail("mailto:?subject=" + encodeURIComponent(m.name) + "&body=" + encodeURIComponent(text)); } }));
  }

  function grouping(main) {
    var m = meetingOfRoute();
    main.appendChild(el("h2", { text: "Groups of " + m.name }));
    var half = Math.ceil(m.sites.length / 2);
    [["Group A", m.sites.slice(0, half)], ["Group B", m.sites.slice(half)]].forEach(function (g) {
      main.appendChild(el("div", { "class": "card" }, [el("span", { "class": "name", text: g[0] }),
                                                      el("span", { "class": "muted", text: g[1].join(", ") || "empty" })]));
    });
  }

  function voting(main) {
    var v = world().vote;
    if (!route.arg) {
      main.appendChild(el("p", { "class": "muted", id: "novote", text: "No vote is running." }));
      return;
    }
    main.appendChild(el("h2", { text: v.title }));
    v.options.forEach(function (o, i) {
      main.appendChild(el("label", { "class": "option" }, [el("input", { type: "radio", name: "vote", value: String(i) }),
                                                          document.createTextNode(" " + o)]));
    });
    main.appendChild(el("button", { id: "submit", text: "Submit", onclick: function () {
      var picked = document.querySelector("input[name=vote]:checked");
      if (!picked) { status("Pick an option first"); return; }
      log("vote " + route.arg + " option " + picked.value);
      main.textContent = "";
      main.appendChild(el("p", { text: "Thank you for voting." }));
    } }));
  }

  // Where "Schedule" leads (opened in the desktop's browser).
  function schedule(main) {
    main.appendChild(el("h2", { text: "Schedule a meeting" }));
    main.appendChild(el("p", { "class": "muted", text: "The development server keeps no schedule; the meetings of the demo world are fixed." }));
  }

  var pages = { conferences: conferences, contacts: contacts, confControl: attendees, sc: invite,
                subconf: grouping, voting: voting, schedule: schedule };

  function render() {
    parseRoute();
    var main = document.getElementById("content");
    main.textContent = "";
    if (route.params.get("token") === "expired" && bridge) {
      // What a server page does when the program's token no longer works.
      bridge.tokenExpired();
      return;
    }
    if (!route.params.get("token") && route.name !== "voting" && route.name !== "schedule")
      main.appendChild(el("div", { "class": "warning", text: "Signed out: no token in the address." }));
    var page = pages[route.name];
    if (!page) { main.appendChild(el("p", { text: "Unknown page: " + route.name })); return; }
    if (!bridge) main.appendChild(el("div", { "class": "warning", text: "Open this page inside Vymora to act on it." }));
    page(main);
    // Whether the browser kept the cookie of an earlier visit: for the program's
    // cache checks, not shown to the user.
    var seen = document.cookie.indexOf("vymVisited=") >= 0;
    document.cookie = "vymVisited=1; max-age=86400; path=/";
    document.body.setAttribute("data-visit", seen ? "returning" : "first");
    status("");
  }

  // Calls the program makes into the page.
  window.onRefresh = function () { log("onRefresh"); render(); };
  window.updateLoginUser = function (name) { document.getElementById("user").textContent = String(name); };

  window.addEventListener("hashchange", render);
  window.addEventListener("DOMContentLoaded", function () {
    if (typeof qt === "undefined" || !qt.webChannelTransport) { render(); return; }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.qtWebObj;
      parseRoute();
      render();
      log("page " + route.name + " ready");
      bridge.pageCreated();
    });
  });
})();
