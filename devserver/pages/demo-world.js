// The simulated engine's demo world, as the server's pages know it: the
// built-in world of platform/kxsdk (docs/kxsdk-sim.md). The object is plain
// JSON, and test_kxsdk_demoworld checks it against the engine's world.
window.DEMO_WORLD = {
  "meetings": [
    { "number": "1000001", "name": "Demo meeting", "password": "", "host": false, "time": "09:30 - 10:00",
      "sites": ["Room Aurora", "Room Borealis", "Room Cedar"] },
    { "number": "1000002", "name": "Team review", "password": "2468", "host": true, "time": "11:00 - 12:00",
      "sites": ["Room Aurora", "Room Borealis", "Room Cedar", "Room Delta"] },
    { "number": "1000003", "name": "All hands", "password": "", "host": false, "time": "15:00 - 16:00",
      "sites": ["Room Aurora", "Room Borealis", "Room Cedar", "Room Delta", "Room Elm", "Room Fjord",
                "Room Glade", "Room Harbor", "Room Iris"] }
  ],
  "contacts": [
    { "userId": 2001, "name": "alice", "displayName": "Alice", "online": true, "dept": "Engineering" },
    { "userId": 2002, "name": "bob", "displayName": "Bob", "online": false, "dept": "Sales" }
  ],
  "vote": { "title": "Which day suits the next review?", "options": ["Monday", "Wednesday", "Friday"] }
};
