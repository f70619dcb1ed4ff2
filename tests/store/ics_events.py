"""Prints what python3-icalendar reads from .ics files, as JSON, for the calendar tests."""
import json
import sys

import icalendar

files = {}
for path in sys.argv[1:]:
    with open(path, "rb") as handle:
        calendar = icalendar.Calendar.from_ical(handle.read())
    events = []
    for event in calendar.walk("VEVENT"):
        end = event.get("DTEND")
        events.append({
            "uid": str(event["UID"]),
            "start": event["DTSTART"].dt.isoformat(),
            "end": end.dt.isoformat() if end is not None else None,
            "summary": str(event["SUMMARY"]),
        })
    files[path.rsplit("/", 1)[-1]] = {"version": str(calendar["VERSION"]), "events": events}
json.dump(files, sys.stdout)
